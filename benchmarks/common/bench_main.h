#pragma once
// The main of a benchmark program: its registered benchmarks run inside a
// Qt application object (QCoreApplication or QApplication).
#include "platform/prompts.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <optional>

namespace bench {

struct opcoes_execucao {
    bool offscreen = false;      // draws without a display
    bool prompts_mudos = false;  // no box may wait for an answer
};

template <class App>
int executa(int argc, char** argv, opcoes_execucao o = {})
{
    if (o.offscreen)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    App app(argc, argv);
    std::optional<platform::PromptScript> mudo;
    if (o.prompts_mudos)
        mudo.emplace();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
