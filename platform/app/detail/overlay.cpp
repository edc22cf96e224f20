/*
 * Lays modal cards over the game (a full-screen ad, a rewarded ad, the rating prompt, the quit
 * question) and turns presses on them into calls on the ad service or changes to the quit flags.
 * update() sets the clock and notes when an ad appeared. layout() derives the card and its buttons
 * from the current state; build() and pointer() both use it, so what is drawn is what can be
 * pressed. pointer() relies on the size stored by the last build(). Ad endings gather in actions_
 * until takeActions() collects them.
 */
#include "platform/app/detail/overlay.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/ads/ads.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/sound_bridge.h"

namespace hr::present {
namespace {

using gfx::Rect;

const Color ink = hexColor(0x3a3550);
const Color accent = hexColor(0x7c6cf0);
const Color soft = hexColor(0xefeaff);

bool inside(const Rect& r, glm::vec2 p) { return r.contains(p); }

} // namespace

bool Overlay::modal() const
{
    const AdService& ads = AdService::instance();
    return ads.fullscreenShowing() || ads.rewardedShowing() || ads.ratingShowing() || quitAsked_;
}

bool Overlay::closeShown() const
{
    const AdService& ads = AdService::instance();
    if (ads.rewardedShowing())
        return true; // closing early is allowed: it skips the reward
    // adShownAt_ is negative until update() has seen the ad, so a full-screen ad offers no close
    // button before that, nor until closeDelay has passed since.
    return ads.fullscreenShowing() && adShownAt_ >= 0 && now_ - adShownAt_ >= closeDelay;
}

void Overlay::update(double realNow)
{
    now_ = realNow;
    AdService& ads = AdService::instance();
    const bool showing = ads.fullscreenShowing() || ads.rewardedShowing();
    // The start is stamped once, by the first update that finds an ad up, and cleared when none
    // is.
    if (!showing)
        adShownAt_ = -1;
    else if (adShownAt_ < 0)
        adShownAt_ = realNow;
    // A provider that counts down ends a watched rewarded ad by itself; one that does not (a
    // scripted run) leaves it to the script.
    if (ads.rewardedShowing() && ads.settings().showSeconds > 0 && ads.countdownRemaining() <= 0) {
        ads.finishRewarded(true);
        // The same words act() records for a close after the countdown, so both endings read
        // alike.
        actions_.push_back("ad finish completed");
    }
}

// One card at a time: ads come before the rating prompt, and the quit question waits until the
// others are gone. back() follows the same order.
Overlay::Layout Overlay::layout(int width, int height) const
{
    Layout l;
    const AdService& ads = AdService::instance();
    if (ads.fullscreenShowing())
        l.card = Card::fullscreen;
    else if (ads.rewardedShowing())
        l.card = Card::rewarded;
    else if (ads.ratingShowing())
        l.card = Card::rating;
    else if (quitAsked_)
        l.card = Card::quit;
    if (l.card == Card::none)
        return l;
    const float w = float(width), h = float(height);
    // The geometric mean of both ratios, so turning the screen keeps the size: 1280 by 720 and 720
    // by 1280 both give 1. The 0.1 floors keep a tiny window from shrinking the card to nothing.
    l.scale = std::sqrt(std::max(w / 1280.0f, 0.1f) * std::max(h / 720.0f, 0.1f));
    const float s = l.scale;
    const bool big = l.card == Card::fullscreen || l.card == Card::rewarded;
    // The share of the window wins when it is narrow: at 720 by 1280 an ad card is 619 wide, not
    // 760.
    const float cw = std::min(w * 0.86f, (big ? 760.0f : 520.0f) * s);
    const float ch = std::min(h * 0.8f, (big ? 500.0f : 300.0f) * s);
    l.box = {(w - cw) * 0.5f, (h - ch) * 0.5f, cw, ch};
    const Rect& b = l.box;
    // Two buttons at the narrower limit, with the 24 * s gap between them, still leave 18 * s free
    // at each side of the card.
    const float bw = std::min(200.0f * s, (cw - 60 * s) * 0.5f), bh = 64 * s;
    if (big) {
        if (closeShown()) {
            const float d = 56 * s;
            // y grows upward here: offsets from top() place things near the upper edge, offsets
            // from b.y near the lower.
            l.targets.push_back({"close", {b.right() - d - 14 * s, b.top() - d - 14 * s, d, d}});
        }
    } else {
        const bool rating = l.card == Card::rating;
        const float y = b.y + 28 * s;
        l.targets.push_back({rating ? "later" : "stay", {b.x + b.w * 0.5f - bw - 12 * s, y, bw, bh}});
        l.targets.push_back({rating ? "rate" : "quit", {b.x + b.w * 0.5f + 12 * s, y, bw, bh}});
    }
    return l;
}

std::vector<Overlay::Target> Overlay::targets(int width, int height) const { return layout(width, height).targets; }

void Overlay::build(gfx::DrawList2D& out, int width, int height)
{
    // Kept for pointer(), which must lay out the card at the size it was drawn.
    width_ = width;
    height_ = height;
    // Cleared before the early return, so a card that has gone leaves no drawing behind.
    out.clear();
    const Layout l = layout(width, height);
    if (l.card == Card::none)
        return;
    const AdService& ads = AdService::instance();
    const float s = l.scale;
    const Rect& b = l.box;
    // The game behind is dimmed: it stands still while the card is up.
    out.roundedRect({0, 0, float(width), float(height)}, 0, hexColor(0x1d1830, 0.62f));
    out.sprite({b.x - 16 * s, b.y - 24 * s, b.w + 32 * s, b.h + 36 * s}, gfx::sprites::shadow, hexColor(0x000000, 0.45f));
    out.roundedRect(b, 28 * s, hexColor(0xffffff));

    const auto text = [&](Rect r, const std::string& t, float size, Color c) {
        out.text(r, t, {std::round(size * s), c, gfx::HAlign::centre, gfx::VAlign::middle});
    };
    if (l.card == Card::fullscreen || l.card == Card::rewarded) {
        // The "advert": a bright panel with the game's picture and line, as a stand-in for a
        // network's ad.
        const Rect art{b.x + 24 * s, b.y + 24 * s, b.w - 48 * s, b.h - 120 * s};
        out.roundedRect(art, 20 * s, hexColor(0xffe7a8));
        out.roundedRect({art.x, art.y, art.w, art.h * 0.45f}, 20 * s, hexColor(0xffd36b));
        const float picture = std::min(art.h * 0.5f, 150 * s);
        // The picture starts at 42% of the panel's height and takes at most half of it, which
        // leaves it clear of the line of text below, ending at 38%.
        out.sprite({art.x + art.w * 0.5f - picture * 0.5f, art.y + art.h * 0.42f, picture, picture},
                   gfx::sprites::advert);
        if (!words.adLine.empty())
            text({art.x, art.y + art.h * 0.1f, art.w, art.h * 0.28f}, words.adLine, 34, ink);
        const std::string& offer = ads.rewardOffer();
        // A known offer wins over the game's own heading: "100 coins" gives "Watch to the end:
        // +100 coins".
        const std::string heading = l.card == Card::fullscreen ? "Advertisement"
                                    : !offer.empty()           ? "Watch to the end: +" + offer
                                    : !words.rewardedHeading.empty() ? words.rewardedHeading
                                                                     : "Rewarded video";
        text({b.x + 80 * s, b.top() - 84 * s, b.w - 160 * s, 64 * s}, heading, 30, accent);
        if (l.card == Card::rewarded) {
            // The countdown: a ring that empties with the seconds left in it.
            const double total = std::max(ads.settings().showSeconds, 1e-9);
            const double left = ads.countdownRemaining();
            const float d = 56 * s;
            const Rect ring{b.x + 18 * s, b.top() - d - 14 * s, d, d};
            out.roundedRect(ring, d * 0.5f, soft);
            // With 4 of 10 seconds left, 0.4 of the ring is filled.
            out.roundedRect(ring, d * 0.5f, accent, {gfx::FillMode::radial, float(left / total)});
            const Rect hole{ring.x + 6 * s, ring.y + 6 * s, ring.w - 12 * s, ring.h - 12 * s};
            out.roundedRect(hole, hole.w * 0.5f, hexColor(0xffffff));
            // Rounded up, so 3.2 seconds shows 4 and the tick appears only once nothing is left.
            text(hole, left > 0 ? std::to_string(int(std::ceil(left))) : "\u2713", 26, ink);
        } else if (!closeShown()) {
            // Until update() has stamped the ad, the full delay is shown.
            const double left = adShownAt_ < 0 ? closeDelay : std::max(0.0, closeDelay - (now_ - adShownAt_));
            text({b.right() - 90 * s, b.top() - 70 * s, 70 * s, 56 * s}, std::to_string(int(std::ceil(left))), 26,
                 hexColor(0x9a92ab));
        }
    } else {
        const bool rating = l.card == Card::rating;
        const std::string& question = rating ? words.ratingQuestion : words.quitQuestion;
        text({b.x, b.top() - 96 * s, b.w, 70 * s}, !question.empty() ? question : rating ? "Enjoying it?" : "Quit?", 40,
             ink);
        if (rating) {
            // Five stars and four gaps, centred: 232 wide at scale 1.
            const float st = 40 * s, gap = 8 * s, x0 = b.x + (b.w - 5 * st - 4 * gap) * 0.5f;
            for (int i = 0; i < 5; ++i)
                out.sprite({x0 + i * (st + gap), b.top() - 150 * s, st, st}, gfx::sprites::star, hexColor(0xffc93c));
        } else if (!words.quitNote.empty()) {
            text({b.x, b.top() - 150 * s, b.w, 50 * s}, words.quitNote, 26, hexColor(0x7a7290));
        }
    }

    for (const Target& t : l.targets) {
        // Follows the press, not the pointer: the button stays dark when the pointer slides off,
        // until the release.
        const bool down = pressed_ == t.id;
        if (t.id == "close") {
            out.roundedRect(t.rect, t.rect.w * 0.5f, down ? hexColor(0xd8d0ee) : soft);
            text(t.rect, "\u00d7", 40, ink);
            continue;
        }
        const bool primary = t.id == "rate" || t.id == "stay";
        const Color c = primary ? accent : hexColor(0xe9e4f5);
        out.sprite(t.rect, gfx::sprites::button, down ? Color{c.r * 0.85f, c.g * 0.85f, c.b * 0.85f, 1} : c);
        const std::string label = t.id == "rate" ? "Rate" : t.id == "later" ? "Not now" : t.id == "quit" ? "Quit" : "Keep playing";
        text({t.rect.x, t.rect.y + 4 * s, t.rect.w, t.rect.h}, label, 26, primary ? hexColor(0xffffff) : ink);
    }
}

bool Overlay::pointer(input::RawEvent::Kind kind, glm::vec2 p)
{
    if (!modal()) {
        // Forgets a press whose card went away, so a later release cannot act on the next card.
        pressed_.clear();
        return false;
    }
    const Layout l = layout(width_, height_);
    std::string over;
    for (const Target& t : l.targets)
        if (inside(t.rect, p))
            over = t.id;
    if (kind == input::RawEvent::pointerDown) {
        // Empty when the press missed the buttons, so sliding onto one before letting go does
        // nothing.
        pressed_ = over;
        // The card's buttons click on the press, as the game's own buttons do.
        if (!over.empty() && !pressSound.empty() && !audio::muted())
            soundBridge().play(pressSound, 1.0f, false, -1);
    }
    else if (kind == input::RawEvent::pointerUp) {
        // Acts only if the release is on the button that was pressed, and that button is still in
        // the layout.
        if (!over.empty() && over == pressed_)
            act(over);
        pressed_.clear();
    }
    // Moves and misses are taken too while a card is up.
    return true;
}

void Overlay::act(const std::string& id)
{
    AdService& ads = AdService::instance();
    if (id == "close") {
        if (ads.fullscreenShowing()) {
            ads.closeFullscreen();
            actions_.push_back("ad close");
        } else if (ads.rewardedShowing()) {
            // Read before finishRewarded() ends the ad, and used for both the call and the
            // recorded action.
            const bool watched = ads.countdownRemaining() <= 0;
            ads.finishRewarded(watched);
            actions_.push_back(watched ? "ad finish completed" : "ad finish skipped");
        }
    } else if (id == "rate" || id == "later") {
        ads.closeRating(id == "rate");
    } else if (id == "quit") {
        // quitAsked_ stays set, so the card remains up after the answer.
        quitConfirmed_ = true;
    } else if (id == "stay") {
        quitAsked_ = false;
    }
}

bool Overlay::back()
{
    const AdService& ads = AdService::instance();
    if (ads.fullscreenShowing() || ads.rewardedShowing()) {
        // Before the close button is available the key is still taken, but does nothing.
        if (closeShown())
            act("close");
        return true;
    }
    if (ads.ratingShowing()) {
        // Going back counts as "not now", never as a rating.
        act("later");
        return true;
    }
    if (quitAsked_) {
        act("stay");
        return true;
    }
    return false;
}

// Leaves the list empty, so each action is handed over once.
std::vector<std::string> Overlay::takeActions() { return std::exchange(actions_, {}); }

} // namespace hr::present
