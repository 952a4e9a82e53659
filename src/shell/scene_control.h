// SceneControl: the game's scene loader. It knows every scene by its eSCENE_TYPE, loads one at a
// time (the load replaces the current scene and takes effect on the next frame) and tells its
// requester how the load ended.
//
// Rules:
//   - A request made while another is in progress is refused (false) and changes nothing: the
//     running load keeps its own handlers.
//   - Every accepted request ends in exactly one call: m_SceneControlEventHandler when the scene
//     has been built, or the failure handler (with the reason) when it could not be loaded, a
//     name that no builder serves included. The old scene then stays as it was.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/scene_singleton.h"

enum class eSCENE_TYPE : int {
    None = 0,
    SystemBaseControl = 1,
    CompanyLogo = 2,
    Home = 3,
    Stage1 = 4,
    Stage2 = 5,
    Stage3 = 6,
    Stage4 = 7,
    Stage5 = 8,
    StageEX = 9,
    StageEX_Xmas = 10,
    StageTuto = 11,
    Stage1Daily = 12,
    Stage2Daily = 13,
    Stage3Daily = 14,
    Stage4Daily = 15,
    Stage5Daily = 16,
    Test = 17,
    nMax = 18
};

// The scene name of a type ("" for None and values outside the enumeration).
const std::string& SceneNameOf(eSCENE_TYPE type);
// The type of a scene name; nullopt for a name that is no eSCENE_TYPE.
std::optional<eSCENE_TYPE> SceneTypeOf(std::string_view name);
const char* SceneTypeName(eSCENE_TYPE type);

// The first scene of the process: it only holds the boot component.
inline constexpr const char* kSystemBootSceneName = "scn_00_00_SystemBoot";

class ReqLoadSceneInfo {
public:
    enum class eLOAD_STATE : int { None = 0, Load_Set = 1, Load_Now = 2, Load_End = 3, nMax = 4 };

    ReqLoadSceneInfo() = default;
    ReqLoadSceneInfo(std::string sceneName, eLOAD_STATE status)
        : m_ReqSceneName(std::move(sceneName)), m_LoadStatus(status) {}

    std::string m_ReqSceneName;
    eLOAD_STATE m_LoadStatus = eLOAD_STATE::None;
};

class SceneControl : public SceneSingleton<SceneControl> {
public:
    using Loaded = std::function<void()>;
    using Failed = std::function<void(const std::string& reason)>;

    std::array<std::string, static_cast<int>(eSCENE_TYPE::nMax)> m_SceneName;
    // Called once when the scene of the request in progress has been built.
    Loaded m_SceneControlEventHandler;
    // Called once when it could not be loaded.
    Failed m_SceneControlFailHandler;
    std::optional<ReqLoadSceneInfo> m_LoadScene;

    SceneControl();

    // Requests the scene of a type; the handlers belong to this request. False (and nothing
    // changes) while another request is in progress, or for a type without a scene name.
    bool ReqSetLoadScene(eSCENE_TYPE sceneType, Loaded onLoaded = {}, Failed onFailed = {});
    // The same for a scene known only by its name (the first scene).
    bool ReqSetLoadSceneName(const std::string& sceneName, Loaded onLoaded = {}, Failed onFailed = {});
    bool IsLoading() const { return m_LoadScene.has_value(); }

    // The world's loader, created (persistent) when there is none.
    static SceneControl* Ensure(rt::World& world);

    // Before the game's own components, so that a request of the frame is handed to the runtime
    // in the same frame.
    int step_group() const override { return -900; }
    void on_step(float dt) override;
    void expose(rt::Exposed& out) const override;

private:
    void Finish(bool ok, const std::string& reason);
};
