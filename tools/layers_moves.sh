#!/usr/bin/env bash
# The file moves that set the engine's layers apart, as one script: each subsystem's internal
# headers go to its detail/ folder, each file to the layer it belongs to, and every name to one
# meaning. Run from a checkout (any branch): it moves what is still at its old place and rewrites
# every include line, build list and document path that names an old place, so a branch begun
# before the moves can run it after merging them. Running it twice changes nothing.
set -euo pipefail
cd "$(dirname "$0")/.."

# old path -> new path
moves=(
  # The screen's size and density are the device's, which input, the interface and drawing read.
  platform/graphics/screen.h                platform/device/screen.h
  platform/graphics/screen.cpp              platform/device/screen.cpp
  # The interface draws itself into the 2D list: the interface reads graphics, not the reverse.
  platform/graphics/interface_collector.h   platform/ui/interface_collector.h
  platform/graphics/interface_collector.cpp platform/ui/interface_collector.cpp
  # One name each: core's colour, graphics' sRGB curve; the 2D draw list; a bitmap of pixels.
  platform/graphics/color.h                 platform/graphics/srgb.h
  platform/graphics/color.cpp               platform/graphics/srgb.cpp
  platform/graphics/canvas.h                platform/graphics/draw_list_2d.h
  platform/graphics/canvas.cpp              platform/graphics/draw_list_2d.cpp
  platform/graphics/image.h                 platform/graphics/bitmap.h
  platform/graphics/image.cpp               platform/graphics/bitmap.cpp
  # Dear ImGui draws with GL in the window: its layer belongs to the GL backend. The immediate
  # interface's backend on it joins the two, and so belongs to the app, which uses both.
  platform/ui/imgui/imgui_layer.h           platform/graphics/gl/imgui_layer.h
  platform/ui/imgui/imgui_layer.cpp         platform/graphics/gl/imgui_layer.cpp
  platform/ui/imgui/imgui_backend.h         platform/app/detail/imgui_backend.h
  platform/ui/imgui/imgui_backend.cpp       platform/app/detail/imgui_backend.cpp
  platform/graphics/gl/imgui_backend.h      platform/app/detail/imgui_backend.h
  platform/graphics/gl/imgui_backend.cpp    platform/app/detail/imgui_backend.cpp
  # Internal to the GL backend.
  platform/graphics/gl/gl.h                 platform/graphics/gl/detail/gl.h
  platform/graphics/gl/gl_program.h         platform/graphics/gl/detail/gl_program.h
  platform/graphics/gl/gl_program.cpp       platform/graphics/gl/detail/gl_program.cpp
  platform/graphics/gl/gpu_resources.h      platform/graphics/gl/detail/gpu_resources.h
  platform/graphics/gl/gpu_resources.cpp    platform/graphics/gl/detail/gpu_resources.cpp
  platform/graphics/gl/particle_pass.h      platform/graphics/gl/detail/particle_pass.h
  platform/graphics/gl/particle_pass.cpp    platform/graphics/gl/detail/particle_pass.cpp
  platform/graphics/gl/scene_pass.h         platform/graphics/gl/detail/scene_pass.h
  platform/graphics/gl/scene_pass.cpp       platform/graphics/gl/detail/scene_pass.cpp
  platform/graphics/gl/shader_sources.h     platform/graphics/gl/detail/shader_sources.h
  platform/graphics/gl/shader_sources.cpp   platform/graphics/gl/detail/shader_sources.cpp
  platform/graphics/gl/ui_pass.h            platform/graphics/gl/detail/ui_pass.h
  platform/graphics/gl/ui_pass.cpp          platform/graphics/gl/detail/ui_pass.cpp
  # Internal to physics: Bullet itself and the pair cache beside it.
  platform/physics/world_impl.h             platform/physics/detail/world_impl.h
  platform/physics/pair_cache.h             platform/physics/detail/pair_cache.h
  platform/physics/pair_cache.cpp           platform/physics/detail/pair_cache.cpp
  # Internal to the interface: the one walk that hit tests, layout and drawing share.
  platform/ui/placement.h                   platform/ui/detail/placement.h
  platform/ui/placement.cpp                 platform/ui/detail/placement.cpp
  # Internal to audio: the measurements its tests and benchmarks take.
  platform/audio/sound_levels.h             platform/audio/detail/sound_levels.h
  platform/audio/sound_levels.cpp           platform/audio/detail/sound_levels.cpp
  # Internal to the app: the window's run and what it draws and records.
  platform/app/overlay.h                    platform/app/detail/overlay.h
  platform/app/overlay.cpp                  platform/app/detail/overlay.cpp
  platform/app/presenter.h                  platform/app/detail/presenter.h
  platform/app/presenter.cpp                platform/app/detail/presenter.cpp
  platform/app/recorder.h                   platform/app/detail/recorder.h
  platform/app/recorder.cpp                 platform/app/detail/recorder.cpp
  platform/app/scene_guard.h                platform/app/detail/scene_guard.h
  platform/app/scene_guard.cpp              platform/app/detail/scene_guard.cpp
  platform/app/window_run.h                 platform/app/detail/window_run.h
  platform/app/window_run.cpp               platform/app/detail/window_run.cpp
  # What a game hands the engine at start-up, apart from the game's own list of it.
  platform/app/game_assets.h                platform/app/startup_assets.h
  # The game program's entry and its type list: app/ is the engine's app layer alone.
  app/main.cpp                              game/main.cpp
  app/game_types.h                          game/game_types.h
  app/game_types.cpp                        game/game_types.cpp
  # Tests beside what they test, named as it is.
  tests/graphics/canvas_test.cpp            tests/graphics/draw_list_2d_test.cpp
  tests/graphics/image_test.cpp             tests/graphics/bitmap_test.cpp
  tests/graphics/interface_collector_test.cpp tests/ui/interface_collector_test.cpp
  tests/ui/imgui_test.cpp                   tests/graphics/imgui_test.cpp
)

# Type renames: one name per concept (hr::Canvas and hr::Image are the interface's components).
renames=(
  gfx::Canvas gfx::DrawList2D
  gfx::Image  gfx::Bitmap
)

for ((i = 0; i < ${#moves[@]}; i += 2)); do
  from=${moves[i]} to=${moves[i + 1]}
  if [ -e "$from" ] && [ ! -e "$to" ]; then
    mkdir -p "$(dirname "$to")"
    git mv "$from" "$to"
  fi
done
rmdir platform/ui/imgui app 2>/dev/null || true

# Every tracked text file that can name a path: sources, build files, scripts, documents.
# (This script itself is left out: it names the old places.)
mapfile -t files < <(git ls-files -- '*.h' '*.cpp' '*.txt' '*.cmake' '*.sh' '*.md' '*.json' '*.supp' '.ci/*' |
  sort -u | while read -r f; do [ -f "$f" ] && [ "$f" != tools/layers_moves.sh ] && echo "$f"; done)

# A path is replaced only where it stands whole: not inside a longer path or name.
script=()
for ((i = 0; i < ${#moves[@]}; i += 2)); do
  from=${moves[i]//./\\.} to=${moves[i + 1]}
  script+=(-e "s#(^|[^A-Za-z0-9_/.-])${from}([^A-Za-z0-9_/.-]|\$)#\\1${to}\\2#g")
done
# Folders named as folders in documents and build files.
script+=(-e 's#(^|[^A-Za-z0-9_/.-])platform/ui/imgui/#\1platform/graphics/gl/#g')
for ((i = 0; i < ${#renames[@]}; i += 2)); do
  script+=(-e "s#\\b${renames[i]}\\b#${renames[i + 1]}#g")
done
sed -E -i "${script[@]}" "${files[@]}"

# Inside the graphics namespace the two types go by their short names.
mapfile -t gfx_files < <(grep -lE 'namespace (hr::)?gfx|using namespace hr::gfx|using gfx::(Image|Bitmap)' \
  $(git ls-files -- 'platform/graphics/*.h' 'platform/graphics/*.cpp' 'assets/*' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' | sort -u) 2>/dev/null || true)
if [ ${#gfx_files[@]} -gt 0 ]; then
  sed -E -i -e 's#(^|[^A-Za-z0-9_:"])Image\b([^"]|$)#\1Bitmap\2#g' \
            -e 's#(^|[^A-Za-z0-9_:"])Canvas\b([^"]|$)#\1DrawList2D\2#g' \
            -e 's#Bitmap::Image\(#Bitmap::Bitmap(#g' -e 's#DrawList2D::Canvas\(#DrawList2D::DrawList2D(#g' \
            -e 's#using gfx::Image;#using gfx::Bitmap;#' "${gfx_files[@]}"
fi
