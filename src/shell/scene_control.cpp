/*
 * Keeps at most one scene request and carries it from acceptance to its single handler call. A
 * request is only stored when it is made; the next on_step passes it to the runtime, and the
 * runtime's answer comes back through Finish, which frees the loader before it calls the
 * requester. The lookups beside it turn scene types into names and names into types from one
 * table.
 */
#include "shell/scene_control.h"

#include "runtime/world.h"

namespace {

// Indexed by the value of eSCENE_TYPE, so the entries must keep the enumeration's order: Home is 3
// and finds "scn_01_00_home".
const std::array<std::string, static_cast<int>(eSCENE_TYPE::nMax)>& Names() {
    static const std::array<std::string, static_cast<int>(eSCENE_TYPE::nMax)> names = {
        "",
        "scn_00_00_SystemBaseControl",
        "scn_00_10_CompanyLogo",
        "scn_01_00_home",
        "scn_02_01_stage",
        "scn_02_02_stage",
        "scn_02_03_stage",
        "scn_02_04_stage",
        "scn_02_05_stage",
        "scn_02_10_stage",
        "scn_02_10_stage_21_xmas",
        "scn_02_11_stage",
        "scn_02_12_stage1",
        "scn_02_12_stage2",
        "scn_02_12_stage3",
        "scn_02_12_stage4",
        "scn_02_12_stage5",
        "test",
    };
    return names;
}

const char* const kTypeNames[] = {
    "None",         "SystemBaseControl",
    "CompanyLogo",  "Home",
    "Stage1",       "Stage2",
    "Stage3",       "Stage4",
    "Stage5",       "StageEX",
    "StageEX_Xmas", "StageTuto",
    "Stage1Daily",  "Stage2Daily",
    "Stage3Daily",  "Stage4Daily",
    "Stage5Daily",  "Test",
};

const char* const kLoadStateNames[] = {"None", "Load_Set", "Load_Now", "Load_End"};

}  // namespace

const std::string& SceneNameOf(eSCENE_TYPE type) {
    static const std::string none;
    const int i = static_cast<int>(type);
    return i >= 0 && i < static_cast<int>(eSCENE_TYPE::nMax) ? Names()[static_cast<std::size_t>(i)] : none;
}

std::optional<eSCENE_TYPE> SceneTypeOf(std::string_view name) {
    if (name.empty()) return std::nullopt;
    // Starts at 1 because entry 0 is the empty name of None, which is no scene to find.
    for (int i = 1; i < static_cast<int>(eSCENE_TYPE::nMax); ++i) {
        if (Names()[static_cast<std::size_t>(i)] == name) return static_cast<eSCENE_TYPE>(i);
    }
    return std::nullopt;
}

const char* SceneTypeName(eSCENE_TYPE type) {
    const int i = static_cast<int>(type);
    return i >= 0 && i < static_cast<int>(eSCENE_TYPE::nMax) ? kTypeNames[i] : "nMax";
}

SceneControl::SceneControl() : m_SceneName(Names()) {}

SceneControl* SceneControl::Ensure(rt::World& world) {
    if (SceneControl* s = InstanceHandle(world).live()) return s;
    rt::Object* root = world.create("SceneControl");
    root->set_persistent(true);
    auto* control = root->add<SceneControl>();
    // A component that finds itself a duplicate is not handed out, so callers must be ready for
    // null.
    return control->IsDuplicate() ? nullptr : control;
}

bool SceneControl::ReqSetLoadScene(eSCENE_TYPE sceneType, Loaded onLoaded, Failed onFailed) {
    const int i = static_cast<int>(sceneType);
    if (i <= 0 || i >= static_cast<int>(eSCENE_TYPE::nMax)) return false;
    // Reads the member copy made by the constructor, not Names(): a change to m_SceneName alters
    // what is loaded but not what SceneNameOf and SceneTypeOf answer.
    return ReqSetLoadSceneName(m_SceneName[static_cast<std::size_t>(i)], std::move(onLoaded), std::move(onFailed));
}

bool SceneControl::ReqSetLoadSceneName(const std::string& sceneName, Loaded onLoaded, Failed onFailed) {
    if (m_LoadScene || sceneName.empty()) return false;
    m_LoadScene = ReqLoadSceneInfo(sceneName, ReqLoadSceneInfo::eLOAD_STATE::Load_Set);
    m_SceneControlEventHandler = std::move(onLoaded);
    m_SceneControlFailHandler = std::move(onFailed);
    return true;
}

void SceneControl::on_step(float /*dt*/) {
    if (!m_LoadScene || m_LoadScene->m_LoadStatus != ReqLoadSceneInfo::eLOAD_STATE::Load_Set) return;
    // Set before the call so that later steps do not hand the same request over again, and so that
    // nothing here touches m_LoadScene after a callback that may already have cleared it.
    m_LoadScene->m_LoadStatus = ReqLoadSceneInfo::eLOAD_STATE::Load_Now;
    const rt::Handle<SceneControl> self(this);
    world()->scenes().load(m_LoadScene->m_ReqSceneName, [self](const rt::SceneLoadResult& result) {
        if (SceneControl* s = self.get()) s->Finish(result.ok, result.error);
    });
}

void SceneControl::Finish(bool ok, const std::string& reason) {
    if (!m_LoadScene) return;
    m_LoadScene->m_LoadStatus = ReqLoadSceneInfo::eLOAD_STATE::Load_End;
    // The request is over before its handler runs, so the handler may make the next one.
    m_LoadScene.reset();
    Loaded loaded = std::move(m_SceneControlEventHandler);
    Failed failed = std::move(m_SceneControlFailHandler);
    // A moved-from std::function has an unspecified state, so both members are emptied explicitly.
    // This comes before the calls, or it would wipe the handlers of a new request made inside
    // them.
    m_SceneControlEventHandler = nullptr;
    m_SceneControlFailHandler = nullptr;
    if (ok) {
        if (loaded) loaded();
    } else if (failed) {
        failed(reason);
    }
}

void SceneControl::expose(rt::Exposed& out) const {
    out.add("request", m_LoadScene ? m_LoadScene->m_ReqSceneName : std::string());
    out.add("status", kLoadStateNames[static_cast<int>(m_LoadScene ? m_LoadScene->m_LoadStatus
                                                                   : ReqLoadSceneInfo::eLOAD_STATE::None)]);
}
