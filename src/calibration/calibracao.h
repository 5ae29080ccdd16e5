#pragma once
// What the calibration window decides without a window: the fixed tones
// of the page for third-party calibration, the hardware page's values, the
// adjustment table and its entry rules, and the stimuli of the adjustment
// page (blocks, table and the exchange that starts them).
#include "calibration/ajust_file.h"
#include "device/device_data.h"
#include "platform/serial_port.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// Set by the calibration login (-1 true, 0 false): the user was accepted,
// and the user may also use the adjustment page.
extern int16_t g_boo_calibracao_autorizada;
extern int16_t g_boo_calibracao_acesso_total;

namespace calibracao {

// ---- Fixed-tone page ----

// The page's frequencies (option index 0..4) in Hz.
extern const std::array<int, 5> FREQUENCIAS_TOM_FIXO;  // 250 .. 4000
// 1-dB attenuation by transducer (0 TDH-39, 1 3A) and frequency index.
int atenuacao_1db_tom_fixo(int fone, int indice_frequencia);
// 10-dB attenuation by level index (0 94, 1 104, 2 114 dB SPL).
int atenuacao_10db_tom_fixo(int indice_nivel);
// The twelve bytes of "Gera estímulo sonoro", each sent on its own: both
// 10-dB attenuators, both 1-dB attenuators, then the sine on the side
// (0 left "E", 1 right "D").
QByteArray bytes_tom_fixo(int lado, int fone, int indice_nivel, int indice_frequencia);
// The message of the send at `indice` of those twelve that failed.
QString mensagem_falha_tom_fixo(int indice);

// ---- Hardware page ----

// Resulting level of a side: 130 minus both attenuations ("MUDO" counts
// 255), "Off" at 0 or below. An empty or non-numeric 1-dB text has no level.
std::optional<QString> nivel_resultante(const QString& atenuador_1db, const QString& atenuador_10db);
// The 10-dB list's value ("MUDO" 255).
int valor_10db(const QString& item);
// The DAC parameters (low byte, high byte) of a typed value: nothing
// unless it is a whole number from 0 to 4095.
std::optional<QByteArray> parametros_dac(const QString& texto);
// A value typed for a one-byte parameter: nothing unless 0..255.
std::optional<uint8_t> parametro_byte(const QString& texto);
// The sine's frequency word and channel letter for f Hz: nothing when
// the word does not fit in 16 bits or f is not a number.
std::optional<QByteArray> parametros_seno_calibracao(const QString& frequencia, char canal);
// Temperature reply as the page shows it (tenths of a degree, the second
// byte unsigned): 253, 0 gives "25,3". Empty when not two bytes.
QString texto_temperatura(const QByteArray& resposta);
// Patient-return reply byte: "ABERTO" for 0, else "FECHADO".
QString texto_retorno_paciente(uint8_t byte);

// ---- Adjustment table ----

// The transducers in the order of the device data's (g_fones_calibracao),
// whose adjustment ranges the page's fields and scroll bars take.
enum FoneAjuste { FONE_TDH39 = 0, FONE_3A = 1, FONE_B71 = 2 };
using FaixaAjuste = ::FaixaAjuste;
FaixaAjuste faixa_ajuste(FoneAjuste fone);  // g_faixas_ajuste: -15..20, -15..50, 0..60

// The signal list's items (rows 1..10 of the table).
const QStringList& itens_sinal();  // "250 Hz" .. "8000 Hz", "Click", "Ruído Branco"
// Column of a tabulation: TDH-39 1/2, 3A 3/4 (left/right), anything else 5.
int coluna_tabela(const QString& fone, const QString& lado);
// Row of a signal item, 1..10; 0 when the list has no such item.
int linha_tabela(const QString& sinal);

// Whether a typed character enters a field ('\b' is Backspace): digits
// always; "-" only in the TDH-39 and 3A fields and only while the text has none.
bool tecla_aceita_ajuste(FoneAjuste fone, const QString& texto, QChar tecla);
bool tecla_aceita_intensidade(QChar tecla);
// After a key release in the TDH-39 or 3A field: a "-" past the first
// character is dropped ("1-5" -> "15").
QString limpa_sinal_menos(const QString& texto);

// A field's check, on every change and when it loses the focus.
struct ValidacaoCampo {
    enum Situacao { aceito, substituido, fora_da_faixa, invalido } situacao = aceito;
    QString texto;     // the text the field shows afterwards
    int valor = 0;     // aceito: the value for the scroll bar
    QString mensagem;  // fora_da_faixa: the box's text
};
ValidacaoCampo valida_ajuste(FoneAjuste fone, const QString& texto);
ValidacaoCampo valida_intensidade(const QString& texto);

// The table: ten signal rows by five columns, a text and a mark per cell.
struct TabelaAjustes {
    std::array<std::array<QString, 5>, 10> texto;
    std::array<std::array<bool, 5>, 10> marcada{};
    TabelaAjustes() { limpa(); }
    void limpa();
};
// The AJUST file's content from the table and the page's fields.
AjustesArquivo para_arquivo(const TabelaAjustes& t, const QString& num_serie_modulo,
                            const std::array<QString, 5>& num_serie_fones, const QString& data);

// ---- Stimuli of the adjustment page ----

enum class TipoEstimulo { tom_continuo, click, tone_burst };

// The 32-byte configuration block of the calibration stimuli.
struct CamposBloco {
    int num_promediacoes = 4000;
    int frequencia_estimulo = 100;
    char tipo_estimulo = 'o';
    int duracao_estimulo = 0;
    int freq_tom = 0;
    char polaridade = 'c';
    int intensidade_db = 0;
    int ruido_branco_db = 10;
    char ouvido = 'e';
    int taxa_aquisicao = 10000;
    int limite_ruido = 99;
    int janela = 50;
    int cod_exame = 1;
    int delay_inicio_conversao = 2;
    int delay_extincao_disparo = 10;
    int delay_janela_protecao = 50;
};
QByteArray fun__configura_modulo_calibracao(const CamposBloco& c);
// The fixed amplifier block: 100µV, 10Hz, 1000Hz, notch off on both channels.
QByteArray bloco_amplificadores_calibracao();
// The sample table sent after "T" (count prefix, then the samples) and its
// checksum: "Retangular" with `ciclos` cycles of f, or the tone burst's
// "Trapezoidal" with rise 40 and plateau 20.
QByteArray tabela_tom_calibracao(bool trapezoidal, int ciclos, int frequencia, int32_t& checksum);

// What a start plays, or why it is refused before anything is sent.
struct PlanoEstimulo {
    QString recusa;  // not empty: the message, nothing is sent
    CamposBloco campos;
    QByteArray bloco_c;
    QByteArray bloco_a;
    bool tem_tabela = false;
    QByteArray tabela_t;
    int32_t checksum = 0;
    int dreno_a_ms = 100;
};
// `nominal` and `ajuste`: the texts of the intensity field and the chosen
// transducer's field. The sum must lie from 1 to 130 dB.
PlanoEstimulo planeja_estimulo(TipoEstimulo tipo, const QString& sinal, bool esquerdo, const QString& nominal,
                               const QString& ajuste);

// The exchange of a start: "C", "A", "T" (tones), "I", "R". A failed step
// is one of the first four; what becomes of the "R" send is not looked at.
enum class EtapaEstimulo { nenhuma, configuracao, amplificadores, tabela, inicio };
struct ResultadoEstimulo {
    EtapaEstimulo falha = EtapaEstimulo::nenhuma;
    bool i_enviado = false;  // "I" went out (its reply then decides the message)
    QByteArray resposta_i;   // the reply to "I" when that step failed
};
ResultadoEstimulo executa_estimulo(platform::SerialPort& msc, platform::CommTimer& tmr, const PlanoEstimulo& plano);
// The message naming a failed step (the "I" replies keep their own).
QString mensagem_etapa(EtapaEstimulo etapa);
QString mensagem_resposta_i(const QByteArray& resposta);

// ---- Login ----

// The version of the login's check: parts 1 to 3 as "0000" each, joined
// and read as a 32-bit number. Throws platform::RuntimeError 9 for fewer
// than three parts, 13 for a part that is not a whole number, 6 beyond
// 32 bits.
int32_t numero_versao_login(const QString& versao);

struct ResultadoUsuarios {
    bool aceito = false;
    bool acesso_total = false;
};
// The users file (8-bit text, one user a line, fields separated by "|"):
// the first line whose name and password equal the typed ones in upper
// case decides; total access when it has exactly three fields and the
// third is "tremolevo". Lines of fewer than two fields are passed over.
ResultadoUsuarios confere_usuarios(const QByteArray& conteudo, const QString& usuario, const QString& senha);

} // namespace calibracao
