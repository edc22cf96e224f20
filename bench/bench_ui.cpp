// Interface costs per frame: hit testing, laying out bars of buttons, and a whole frame of the
// event system, for a few interface sizes (buttons in rows of ten under one canvas).
#include <benchmark/benchmark.h>

#include "platform/app/engine.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/ui/event_system.h"
#include "platform/ui/layout.h"
#include "platform/ui/ui.h"
#include "bench/bench_main.h"

namespace {

// n buttons in rows of ten, each row a layout group.
void build(hr::World& w, int n)
{
    hr::GameObject* root = w.createObject("Canvas");
    root->add<hr::Canvas>();
    for (int r = 0; r * 10 < n; ++r) {
        hr::GameObject* row = w.createObject("row", root);
        auto& rt = row->add<hr::RectTransform>();
        rt.sizeDelta = {1200, 60};
        row->setLocalPosition({0, float(r % 10) * 60 - 300, 0});
        row->add<hr::LayoutGroup>();
        for (int i = 0; i < 10 && r * 10 + i < n; ++i) {
            hr::GameObject* b = w.createObject("btn", row);
            b->add<hr::RectTransform>().sizeDelta = {100, 50};
            b->add<hr::Image>();
            b->add<hr::Button>();
            hr::GameObject* label = w.createObject("label", b);
            label->add<hr::RectTransform>();
            label->add<hr::Text>();
        }
    }
}

hr::EngineOptions logic()
{
    hr::EngineOptions o;
    o.physics = false;
    return o;
}

} // namespace

static void BM_HitTest(benchmark::State& state)
{
    hr::Engine engine(logic());
    build(engine.world(), int(state.range(0)));
    hr::ui::layoutAll();
    for (auto _ : state)
        benchmark::DoNotOptimize(hr::ui::hitTest({640, 360}));
    state.counters["elements"] = double(state.range(0));
}
BENCHMARK(BM_HitTest)->Arg(20)->Arg(100)->Arg(500);

static void BM_LayoutAll(benchmark::State& state)
{
    hr::Engine engine(logic());
    build(engine.world(), int(state.range(0)));
    for (auto _ : state)
        hr::ui::layoutAll();
}
BENCHMARK(BM_LayoutAll)->Arg(20)->Arg(100)->Arg(500);

// A frame with the pointer moving over the interface: layout twice, hover, drag.
static void BM_FrameWithPointer(benchmark::State& state)
{
    hr::Engine engine(logic());
    build(engine.world(), int(state.range(0)));
    hr::input::RawEvent down{};
    down.kind = hr::input::RawEvent::pointerDown;
    down.position = {640, 360};
    hr::input::queue(down);
    engine.frames(1);
    float x = 0;
    for (auto _ : state) {
        hr::input::RawEvent move{};
        move.kind = hr::input::RawEvent::pointerMove;
        move.position = {100 + x, 360};
        x = x > 1000 ? 0 : x + 7;
        hr::input::queue(move);
        engine.frames(1);
    }
}
BENCHMARK(BM_FrameWithPointer)->Arg(20)->Arg(100)->Arg(500);

int main(int argc, char** argv) { return runGameBenchmarks(argc, argv); }
