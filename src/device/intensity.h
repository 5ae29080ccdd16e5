#pragma once
// Intensity figures from the transducer calibration: the device table's
// correction of a transducer, signal and ear; the dB nHL correction of the
// Relacao_dB table (interpolated between tone frequencies); the tone
// caption's frequency; the transducer list; and the yearly calibration
// reminder.
#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

// Correction in whole dB from the device calibration table. Transducer
// "TDH-39", "E-A-RTONE 3A" or "B-71"; signal "click", "ruido_branco",
// "rbr" or a tone frequency; side "ESQ", "DIR" or "AMB". 0 when no row.
int16_t gfun__correcao_db(const QString& fone, const QString& sinal, const QString& lado);
int16_t gfun__correcao_db(const QString& fone, int frequencia, const QString& lado);

// dB SPL minus dB nHL of a transducer and stimulus ("click",
// "ruido_branco", or anything else for a tone of `frequencia` Hz). An empty
// transducer is taken (and left in `fone`) as "TDH-39".
int16_t gfun__correcao_db_nhl(QString& fone, const QString& sinal, int16_t frequencia);

// Appends the distinct transducer names of Relacao_dB to `lista`.
void gfun__carrega_nome_fones(QStringList& lista);

// "Tom 1000 Hz" -> 1000; leaves the cleaned text ("1000") in `legenda`.
// A caption without a number shows the standard error box and gives 0.
int16_t gfun__retorna_freq_tom(QString& legenda);
// The same on a copy.
int16_t retorna_freq_tom(const QString& legenda);

// The yearly calibration reminder on g_str_data_calibracao: from day 336
// a days-left notice (once per run), after day 365 the expired warning
// (every time). Without a calibration date it shows nothing; an unreadable
// one is reported as the type mismatch it is.
void gsub__verifica_calibracao();
void gsub__verifica_calibracao(const QDate& hoje);
extern bool g_boo_aviso_calibracao_exibido;

namespace device {

// One row of Relacao_dB.
struct LinhaRelacaoDb {
    QString str_fone_tipo;
    QString str_frequencia;
    QString str_NHL;
};
// Where the rows come from. The default reads the table on the program's
// database connection (bound values); tests may install rows of their own.
// The source throws platform::RuntimeError when the table cannot be read.
using FonteRelacaoDb = std::function<std::vector<LinhaRelacaoDb>()>;
void set_fonte_relacao_db(FonteRelacaoDb fonte);
// Name of the database connection the default source uses ("" = Qt's default).
void set_conexao_relacao_db(const QString& nome);

} // namespace device
