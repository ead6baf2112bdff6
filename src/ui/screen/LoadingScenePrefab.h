#pragma once
// The loading scene's look, built in code: a backdrop, the bar in its track with the flare, and the
// percentage under it.
namespace platform {
class GameObject;
class Scene;
}  // namespace platform
namespace platform::toolkit {
class Stage;
}
class LoadingSceneView;

// Made inside one Scene::Build; the loading scene's controller calls Init.
LoadingSceneView& BuildLoadingSceneView(platform::Scene& scene, platform::toolkit::Stage& stage,
                                        platform::GameObject* parent = nullptr);
