// What the window draws over the game: the advertising service's cards while an ad is shown
// (a full-screen ad whose close button appears after a short delay; a rewarded ad with a
// visible countdown that completes when it runs out and is skipped when closed early), the
// rating prompt, and the quit confirmation. While any of them is up it takes the pointer.
#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/app/game_art.h"
#include "platform/graphics/draw_list_2d.h"
#include "platform/input/input_system.h"

namespace hr::present {

class Overlay {
public:
    // Seconds of real time before a full-screen ad can be closed.
    double closeDelay = 2.0;
    // The clip a card's button plays as it is pressed (the game's own button sound); none: silent.
    std::string pressSound;
    // What the cards say and show in the game's words.
    CardWords words;

    // Something covers the game and takes the pointer.
    bool modal() const;
    // Follows the ad service (real time): notes when an ad appeared and completes a rewarded
    // ad whose countdown ran out (only when the provider counts down at all).
    void update(double realNow);
    // The cards, for a screen of w x h pixels.
    void build(gfx::DrawList2D& out, int width, int height);
    // A pointer event in screen pixels (origin bottom-left); true when the overlay took it.
    bool pointer(input::RawEvent::Kind kind, glm::vec2 position);

    // The back key (Escape, Android Back) while a card is up: closes what can be closed.
    // False when no card is up, so the key goes to the scene.
    bool back();

    void askQuit() { quitAsked_ = true; }
    void cancelQuit() { quitAsked_ = false; }
    bool quitAsked() const { return quitAsked_; }
    bool quitConfirmed() const { return quitConfirmed_; }

    // The runner's commands for what the overlay did to the ad service since the last call
    // ("ad close", "ad finish completed", "ad finish skipped"), for recordings.
    std::vector<std::string> takeActions();

    struct Target {
        std::string id; // "close", "rate", "later", "quit", "stay"
        gfx::Rect rect;
    };
    // The buttons shown now, on a screen of w x h pixels.
    std::vector<Target> targets(int width, int height) const;
    bool closeShown() const;

private:
    enum class Card { none, fullscreen, rewarded, rating, quit };
    struct Layout {
        Card card = Card::none;
        float scale = 1;
        gfx::Rect box;
        std::vector<Target> targets;
    };
    Layout layout(int width, int height) const;
    void act(const std::string& id);

    int width_ = 1280, height_ = 720;
    double now_ = 0;
    double adShownAt_ = -1;
    bool quitAsked_ = false;
    bool quitConfirmed_ = false;
    std::string pressed_;
    std::vector<std::string> actions_;
};

} // namespace hr::present
