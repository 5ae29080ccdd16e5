#pragma once
// Exam configurations stored by version 2.0 (table configuracao_exame of a
// 2.0 archive, open on the auxiliary connection) become rows of the
// installed Configuracao_Exame: other column names, two recording channels,
// no odd-ball tones, and a tone type that may also mark a trapezoid and
// name its polarity.
#include "config/exam_validation.h"

#include <QString>
#include <cstdint>

namespace exchange {

// Converts the archive's configuration `lng_id_configuracao_exame` into a
// new installed row (largest key + 1) whose Str_Tipo_Exame is
// `str_tipo_exame`. A value the archive leaves empty (Null) gives "---",
// the text of a setting that does not apply (but the rate and the level,
// which every trace is shown by, stay empty, also when they are an empty
// text); an empty ear gives
// `str_ouvido_sinais` (the ear of the trace's signals), and an empty time
// window the window of a new trace of exam type `int_tipo_exame`. The new
// key; 0 when the archive has no such row, or after a failure (a missing
// column, a click without polarity, a rate that is no number), which shows
// the standard error box and saves nothing.
int32_t gfun__importa_configuracao_exame_versao_2_0(int32_t lng_id_configuracao_exame,
                                                    const QString& str_tipo_exame,
                                                    const QString& str_ouvido_sinais = NAO_SE_APLICA,
                                                    int int_tipo_exame = EXAME_BERA);

} // namespace exchange
