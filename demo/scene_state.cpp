// The scene state's storage: zero-initialised static data, filled by the set-up.
#include "demo/scene_state.h"

#include <type_traits>

static_assert(std::is_trivially_destructible_v<SceneState>,
              "the workers outlive main; nothing here may be destroyed under them");

constinit SceneState sceneState{};
