#pragma once
// Intensity figures from the transducer calibration: the device table's
// correction of a transducer, signal and ear; the dB nHL correction of the
// Relacao_dB table (interpolated between tone frequencies); the tone
// caption's frequency; the transducer list; the calibrated maxima of the
// stimulus guard; and the yearly calibration reminder.
#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

// Correction in whole dB from the device calibration table. Transducer
// "TDH-39", "E-A-RTONE 3A" or "B-71"; signal "click", "ruido_branco",
// "rbr" or a tone frequency; side "ESQ", "DIR" or "AMB". 0 when no row,
// and when the value it needs was refused at reading.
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

namespace device {

// Where gfun__correcao_db reads: the row of the device calibration table
// (-1 when none) and the sides it takes ("AMB" takes both).
struct CelulaCorrecao {
    int linha = -1;
    bool esquerdo = false;
    bool direito = false;
};
CelulaCorrecao celula_correcao(const QString& fone, const QString& sinal, const QString& lado);
// The refused device file values (see g_mstr_calibracao_recusada) that
// correction would need, described; empty when it can be read.
QStringList ajustes_recusados(const QString& fone, const QString& sinal, const QString& lado);

// The stimulus guard's figures. A level plus the transducer's calibration
// correction never goes above 130 dB, so a correction c > 0 caps a slider
// at 130 - c; a correction of 0 or less leaves 130.
constexpr int NIVEL_MAXIMO_DB = 130;
int maximo_calibrado(int correcao);
// Side codes of the ear keys for the lookups: the stimulated ears
// ("AMB", "ESQ", "DIR"; no key pressed counts as the right ear) and the
// ear opposite them ("AMB", "DIR", "ESQ").
QString lado_estimulo(bool esquerdo, bool direito);
QString lado_oposto(bool esquerdo, bool direito);
// Highest stimulus level for signals each played at the slider's own level
// ("click" or tone frequencies in Hz as text): the strictest of their
// maxima. The odd-ball pair is not such a case (below).
int maximo_estimulo(const QString& fone, const QStringList& sinais, bool esquerdo, bool direito);
// The odd-ball pair. The configuration block carries one intensity byte,
// the slider's level plus the frequent tone's correction (never below 10),
// and no sample table scales either tone, so each tone sounds at that byte
// less its own correction: the rare tone is off the slider's level by the
// difference of the two corrections.
struct TomEntregue {
    int frequencia = 0;  // Hz
    bool raro = false;
    int correcao = 0;    // the tone's calibration correction for the ear
    int nivel = 0;       // level delivered, in the calibration's terms
    int maximo = 0;      // the tone's calibrated maximum
};
// The intensity byte of a level with the correction the block applies.
int byte_intensidade(int nivel, int correcao);
// Both tones (a frequency of 0 is no tone) at slider level `nivel`.
std::vector<TomEntregue> tons_entregues(const QString& fone, int raro_hz, int frequente_hz, int nivel,
                                        bool esquerdo, bool direito);
// Highest slider level at which both tones stay within their maxima.
int maximo_estimulo_oddball(const QString& fone, int raro_hz, int frequente_hz, bool esquerdo, bool direito);
// What bounds a stored or shown stimulus level: a click (the trapezoid
// keeps the click's calibration), a tone, or the odd-ball pair; a
// stimulus without a calibrated signal bounds nothing (130).
struct EstimuloCalibrado {
    enum class Tipo { Nenhum, Click, Tom, ParRaroFrequente } tipo = Tipo::Nenhum;
    int tom_hz = 0;        // Tom
    int raro_hz = 0;       // ParRaroFrequente
    int frequente_hz = 0;  // ParRaroFrequente
};
// The stimulus of a stored configuration or trace: its exam type (P300 and
// MMN play the odd-ball pair), its stimulus kind ("Click", "Trapezio",
// "Tom", "Tom_Raro_Freq") and its stored frequencies in Hz ("---" or
// empty for none).
EstimuloCalibrado estimulo_gravado(uint8_t tipo_exame, const QString& tipo_estimulo, const QString& tom_hz,
                                   const QString& raro_hz, const QString& frequente_hz);
// Highest stimulus level of that stimulus (the odd-ball pair's rule above).
int maximo_estimulo(const QString& fone, const EstimuloCalibrado& estimulo, bool esquerdo, bool direito);
// The loudest sound of that stimulus at slider level `nivel`: the level
// itself, or for the odd-ball pair the louder tone's delivered level and
// that tone (the frequent one on a tie: its level is the panel's figure).
struct SomMaisAlto {
    int nivel = 0;
    bool tom_do_par = false;  // an odd-ball tone: `tom` names it
    TomEntregue tom;
};
SomMaisAlto som_mais_alto(const QString& fone, const EstimuloCalibrado& estimulo, int nivel, bool esquerdo,
                          bool direito);
// The ears of a stored ear text: "Ambos" both, "Esquerdo" left, anything
// else the right ear (as the keys count no key pressed).
void ouvidos_gravados(const QString& ouvido, bool& esquerdo, bool& direito);
// The transducer the module masks with: the bone vibrator masks through
// the TDH-39 earphone.
QString fone_mascaramento(const QString& fone);
// Highest masking level: the stricter of the noise entry the panels read
// for the stimulated ear and the entry of the ear that receives the noise
// through the transducer the module masks with (B-71 masks through
// TDH-39), so a level the panel allows is never refused by the module block.
int maximo_mascaramento(const QString& fone, bool esquerdo, bool direito);
// The tone caption's frequency without any message ("Tom 1000 Hz" ->
// 1000); 0 for a caption without a number.
int frequencia_legenda(const QString& legenda);

} // namespace device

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
