// Content as data: scenes and templates are JSON files under the content folder, built into
// objects through the type registry.
#pragma once
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/game_object.h"

namespace hr {

class World;

// A content file that cannot be used; the message names the file and the place.
struct ContentError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

namespace content {

// The content folder: set by setRoot (--content), else $HITROOM_CONTENT, else the one found next
// to the executable (content_root.h).
std::string root();
void setRoot(const std::string& dir);

// Content files are regular files of at most kMostFileBytes (the largest file shipped is about
// 60 KB: room for mods many times larger, and no read without end of a device or a FIFO), and
// arrays and objects nest at most kMostNesting deep (objects nest 64 deep, two levels each).
inline constexpr long long kMostFileBytes = 8 * 1024 * 1024;
inline constexpr int kMostNesting = 200;

// A resource path names a file under the content folder: relative, no "..", plain characters.
bool isSafeResourcePath(std::string_view path);

// The stored template under a resource path ("FX/coin"), built on first use and kept for the
// rest of the run. Null (with one logged error) when it is missing or malformed.
GameObject* loadTemplate(const std::string& path);
// Same, but a template that cannot be built is an exception naming the file and place.
GameObject* requireTemplate(const std::string& path);
// Stores a template built by code under a path (tests, generated content).
GameObject* registerTemplate(const std::string& path, std::unique_ptr<GameObject> root);
void clearTemplates();
// Loads of a template by resource path that found none, or a broken one, since the start.
long long failedTemplateLoads();

// Builds the scene file "scenes/NAME.json" into the world as its live scene. On failure logs one
// error naming the file and the place, leaves nothing half-built and returns false.
bool buildScene(World& world, const std::string& name);
// Builds a scene from JSON text (tests, the fuzz target). Throws ContentError.
void buildSceneFromText(World& world, std::string_view text, const std::string& fileName);
// Builds a detached object tree from JSON text in template form (tests, the fuzz target).
std::unique_ptr<GameObject> buildTemplateFromText(World& world, std::string_view text, const std::string& fileName);

// Settings block of the last scene built ("settings" in the file), for engine systems.
const nlohmann::json& sceneSettings();

// Makes the world load scenes through buildScene.
void install(World& world);

} // namespace content
} // namespace hr
