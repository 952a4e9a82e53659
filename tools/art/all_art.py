#!/usr/bin/env python3
"""Runs every art generator: the board's and those of the screens around it.

    python3 tools/art/all_art.py
"""

import board_art
import daily_art
import event_art
import gallery_art
import home_art
import logo_art
import movie_art
import stage_art
import visitor_art

if __name__ == "__main__":
    board_art.main()
    for gen in (logo_art, home_art, stage_art, visitor_art, daily_art, event_art, gallery_art, movie_art):
        gen.main()
