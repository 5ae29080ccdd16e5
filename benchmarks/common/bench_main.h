#pragma once
// The main of a benchmark program: its registered benchmarks run inside a
// Qt application object (QCoreApplication or QApplication).
#include "platform/prompts.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace bench {

// Ends the benchmark with an error naming what failed, so that a run whose
// work did not happen reports it instead of a time (the library keeps its
// own copy of the text). Called inside the timed loop, the loop must be
// left at once: the timer may then no longer be paused or resumed.
inline void falha(benchmark::State& state, const QString& o_que)
{
    state.SkipWithError(o_que.toStdString().c_str());
}

// `o_que`, followed by the first message box the work showed, if any.
inline QString com_mensagem(const QString& o_que, const platform::PromptScript& caixas)
{
    const QStringList ditas = caixas.message_texts();
    return ditas.isEmpty() ? o_que : o_que + QStringLiteral(": ") + ditas.first().simplified();
}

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
