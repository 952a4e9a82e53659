// The driver commands for watching the story movies:
//   movie NAME    plays the movie (a name of stage/stage_movies.h) full screen over whatever
//                 shows, with the music that goes with it: on the second music channel with
//                 the first one muted meanwhile, as the theater plays it, or as effects for the
//                 clear movies (the jingle and the kitten's jump); answers once it has started
//   movie stop    ends the movie now (its music stops as when it ends by itself)
#pragma once

namespace rt {
class World;
}

namespace app {

class AutomationDriver;

void AddMovieCommands(rt::World& world, AutomationDriver& driver);

}  // namespace app
