/*
 * Holds the decisions of the calibration window apart from its widgets: checks on typed values,
 * the byte blocks sent to the module, the adjustment table's layout and the login's comparison.
 * Typed texts come in as strings and leave as an optional, a verdict or a finished block, so a
 * caller can refuse a value before anything reaches the port. For a stimulus, planeja_estimulo
 * first builds a whole plan without touching the port, and executa_estimulo then plays that plan
 * step by step and names the step that failed. The two login flags are defined here and live
 * outside the namespace.
 */
#include "calibration/calibracao.h"

#include "device/amplifier_block.h"
#include "device/comunicacao_serial.h"
#include "device/module_protocol.h"
#include "device/sample_tables.h"
#include "platform/codec_1252.h"
#include "platform/error_box.h"
#include "platform/string_table.h"
#include "platform/vb_numbers.h"

#include <QRegularExpression>

int16_t g_boo_calibracao_autorizada = 0;
int16_t g_boo_calibracao_acesso_total = 0;

namespace calibracao {

namespace {

const QString CRLF = QStringLiteral("\r\n");

// A whole number as the fields hold it: blanks around it, an optional
// leading "-", digits. Anything else is no number.
std::optional<long long> inteiro(const QString& texto)
{
    static const QRegularExpression re(QStringLiteral("^\\s*-?\\d+\\s*$"));
    if (!re.match(texto).hasMatch())
        return std::nullopt;
    // The pattern sets no limit on the digits, so a number beyond 64 bits passes it and is turned
    // away here.
    bool ok = false;
    const long long v = texto.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

// What every adjustment field checks first: an empty one reads as 0, and
// what is no 16-bit whole number is refused as typed. Either way the verdict
// is left in v and no number comes back.
std::optional<long long> inteiro_do_campo(const QString& texto, bool vazio, ValidacaoCampo& v)
{
    // The caller decides what counts as empty, because an adjustment field also treats a lone
    // minus that way and the intensity field does not.
    if (vazio) {
        v.situacao = ValidacaoCampo::substituido;
        v.texto = QStringLiteral("0");
        return std::nullopt;
    }
    const auto n = inteiro(texto);
    // This wide limit comes before the field's own range: 40000 ends as invalido, while 200 gets
    // through and is left to the caller to judge as fora_da_faixa.
    if (!n || *n < -32768 || *n > 32767) {
        v.situacao = ValidacaoCampo::invalido;
        v.texto = texto;
        return std::nullopt;
    }
    return n;
}

} // namespace

// ---- Fixed-tone page ----

const std::array<int, 5> FREQUENCIAS_TOM_FIXO = {250, 500, 1000, 2000, 4000};

int atenuacao_1db_tom_fixo(int fone, int f)
{
    // The first row serves the TDH-39 and the second the 3A; a transducer other than 1 falls back
    // to the first row, and the frequency index is held within 0 to 4. Transducer 1 at index 2
    // (1000 Hz) gives 12.
    static const int tabela[2][5] = {{14, 15, 16, 15, 13}, {12, 10, 12, 12, 15}};
    return tabela[fone == 1 ? 1 : 0][std::clamp(f, 0, 4)];
}

int atenuacao_10db_tom_fixo(int nivel)
{
    // A level 10 dB higher takes 10 dB less attenuation: index 0 (94 dB SPL) gives 20, index 2
    // (114 dB SPL) gives 0.
    static const int tabela[3] = {20, 10, 0};
    return tabela[std::clamp(nivel, 0, 2)];
}

QByteArray bytes_tom_fixo(int lado, int fone, int nivel, int f)
{
    // Both sides get the same attenuations, and the side shows only in the sine's channel letter.
    // For the left side, TDH-39, level 1 and frequency 2, the values are 10 and 16, followed by a
    // 1000 Hz sine on "E". mensagem_falha_tom_fixo reads a position in this block, so the order
    // here and the cases there must change together.
    const int a10 = atenuacao_10db_tom_fixo(nivel);
    const int a1 = atenuacao_1db_tom_fixo(fone, f);
    QByteArray b;
    for (int x : {int(comando_E2_atenuador_10db_esquerdo), a10, int(comando_E6_atenuador_10db_direito), a10,
                  int(comando_D1_atenuador_1db_esquerdo), a1, int(comando_D5_atenuador_1db_direito), a1,
                  int(comando_EA_inicia_seno)})
        b.append(static_cast<char>(x));
    b += device::parametros_seno(FREQUENCIAS_TOM_FIXO[size_t(std::clamp(f, 0, 4))], lado == 1 ? 'D' : 'E');
    return b;
}

QString mensagem_falha_tom_fixo(int i)
{
    // Positions 0 to 7 are command and value in turn, first the 10-dB pair of each side and then
    // the 1-dB pair, so even ones are commands. Position 8 is the sine command and 9 its first
    // parameter; later ones share the default message.
    switch (i) {
    case 0: case 2: return platform::LoadResString(30615);
    case 1: case 3: return platform::LoadResString(30616);
    case 4: case 6: return platform::LoadResString(30617);
    case 5: case 7: return platform::LoadResString(30618);
    case 8: return platform::LoadResString(30619);
    case 9: return platform::LoadResString(30620);
    default: return platform::LoadResString(30621);
    }
}

// ---- Hardware page ----

int valor_10db(const QString& item)
{
    // Text that is no number counts as 0, since toInt gives 0 when it fails.
    return item == QLatin1String("MUDO") ? 255 : item.trimmed().toInt();
}

std::optional<QString> nivel_resultante(const QString& atenuador_1db, const QString& atenuador_10db)
{
    const auto a1 = inteiro(atenuador_1db);
    if (!a1)
        return std::nullopt;
    // With 16 and "20" the level is 130 - 16 - 20 = 94; "MUDO" takes off 255 and so ends in "Off"
    // for an attenuation of 0 or more.
    const long long l = 130 - *a1 - valor_10db(atenuador_10db);
    return l > 0 ? QString::number(l) : QStringLiteral("Off");
}

std::optional<QByteArray> parametros_dac(const QString& texto)
{
    const auto v = inteiro(texto);
    if (!v || *v < 0 || *v > 4095)
        return std::nullopt;
    QByteArray b;
    device::anexa_word(b, int(*v));
    return b;
}

std::optional<uint8_t> parametro_byte(const QString& texto)
{
    const auto v = inteiro(texto);
    if (!v || *v < 0 || *v > 255)
        return std::nullopt;
    return static_cast<uint8_t>(*v);
}

std::optional<QByteArray> parametros_seno_calibracao(const QString& frequencia, char canal)
{
    if (!vb::IsNumeric(frequencia))
        return std::nullopt;
    const double f = vb::CDbl(frequencia);
    // The word is worked out here just to check its range, and device::parametros_seno gets the
    // frequency itself. For 1000 Hz it is 1000 / 1.335 = 749.06, rounded to 749.
    const double palavra = vb::RoundHalfEven(f / 1.335);
    if (palavra < 0 || palavra > 32767)
        return std::nullopt;
    return device::parametros_seno(f, canal);
}

QString texto_temperatura(const QByteArray& resposta)
{
    if (resposta.size() != 2)
        return QString();
    return vb::CStr(device::temperatura_celsius(resposta));
}

QString texto_retorno_paciente(uint8_t byte)
{
    return byte == 0 ? QStringLiteral("ABERTO") : QStringLiteral("FECHADO");
}

// ---- Adjustment table ----

FaixaAjuste faixa_ajuste(FoneAjuste fone)
{
    // The enum's values index the device data's ranges directly, so both must keep the same order.
    return g_faixas_ajuste.at(static_cast<size_t>(fone));
}

const QStringList& itens_sinal()
{
    // The position in this list is the table row: linha_tabela adds 1 to it, and the window goes
    // back from a clicked row to an item by taking 1 off. The texts "Click" and "Ruído Branco" are
    // also compared elsewhere to tell signals without a frequency.
    static const QStringList l = {QStringLiteral("250 Hz"),  QStringLiteral("500 Hz"),  QStringLiteral("1000 Hz"),
                                  QStringLiteral("2000 Hz"), QStringLiteral("3000 Hz"), QStringLiteral("4000 Hz"),
                                  QStringLiteral("6000 Hz"), QStringLiteral("8000 Hz"), QStringLiteral("Click"),
                                  QStringLiteral("Ruído Branco")};
    return l;
}

int coluna_tabela(const QString& fone, const QString& lado)
{
    // Any side other than "ESQ" counts as right, so "3A" with "DIR" gives column 4. A transducer
    // that is neither of the two named below goes to column 5, where the side plays no part.
    const bool esq = lado == QLatin1String("ESQ");
    if (fone == QLatin1String("TDH-39"))
        return esq ? 1 : 2;
    if (fone == QLatin1String("3A"))
        return esq ? 3 : 4;
    return 5;
}

int linha_tabela(const QString& sinal)
{
    // indexOf gives -1 for an unknown signal, which becomes the 0 that callers test for; "1000 Hz"
    // at index 2 gives row 3.
    return int(itens_sinal().indexOf(sinal)) + 1;
}

bool tecla_aceita_ajuste(FoneAjuste fone, const QString& texto, QChar tecla)
{
    if (tecla == QLatin1Char('\b') || (tecla >= QLatin1Char('0') && tecla <= QLatin1Char('9')))
        return true;
    // Just the presence of a minus is checked here, not the cursor's place, so one can still land
    // inside a number; limpa_sinal_menos takes it out when the key is released.
    return tecla == QLatin1Char('-') && fone != FONE_B71 && !texto.contains(QLatin1Char('-'));
}

bool tecla_aceita_intensidade(QChar tecla)
{
    return tecla == QLatin1Char('\b') || (tecla >= QLatin1Char('0') && tecla <= QLatin1Char('9'));
}

QString limpa_sinal_menos(const QString& texto)
{
    // The search starts at the second character, so "-5" comes back unchanged, while "-1-5"
    // becomes "-15".
    if (texto.indexOf(QLatin1Char('-'), 1) < 1)
        return texto;
    QString resto = texto.mid(1);
    resto.remove(QLatin1Char('-'));
    return texto.left(1) + resto;
}

ValidacaoCampo valida_ajuste(FoneAjuste fone, const QString& texto)
{
    ValidacaoCampo v;
    const QString t = texto.trimmed();
    // The TDH-39 field tests its untrimmed text for a lone minus.
    const bool menos_so = fone == FONE_TDH39 ? texto == QLatin1String("-") : t == QLatin1String("-");
    const auto n = inteiro_do_campo(texto, t.isEmpty() || menos_so, v);
    if (!n)
        return v;
    // Reached only with a 16-bit whole number in hand; the range is the transducer's own and its
    // limits go into the message.
    const FaixaAjuste f = faixa_ajuste(fone);
    if (*n < f.minimo || *n > f.maximo) {
        v.situacao = ValidacaoCampo::fora_da_faixa;
        v.texto = texto;
        v.mensagem = platform::LoadResString(30622) + CRLF +
                     platform::LoadResString(30623) + QString::number(f.minimo) +
                     platform::LoadResString(30686) + QString::number(f.maximo) + platform::LoadResString(30687);
        return v;
    }
    v.valor = int(*n);
    // The text is rebuilt from the number, so "007" becomes "7" and blanks around it disappear.
    v.texto = QString::number(*n);
    return v;
}

ValidacaoCampo valida_intensidade(const QString& texto)
{
    ValidacaoCampo v;
    const auto n = inteiro_do_campo(texto, texto.trimmed().isEmpty(), v);
    if (!n)
        return v;
    if (*n > 130) {
        v.situacao = ValidacaoCampo::fora_da_faixa;
        v.texto = texto;
        v.mensagem = platform::LoadResString(30624) + CRLF +
                     platform::LoadResString(30625);
        return v;
    }
    v.texto = QString::number(*n);
    // A negative number keeps its text, but the value for the scroll bar stops at 0, where that
    // bar begins.
    v.valor = int(std::max<long long>(*n, 0));
    return v;
}

void TabelaAjustes::limpa()
{
    for (auto& linha : texto)
        linha.fill(QStringLiteral("0"));
    for (auto& linha : marcada)
        linha.fill(false);
}

AjustesArquivo para_arquivo(const TabelaAjustes& t, const QString& num_serie_modulo,
                            const std::array<QString, 5>& num_serie_fones, const QString& data)
{
    // The marks are not carried over: a cell nobody has tabulated goes into the file's content
    // with the "0" it holds.
    AjustesArquivo a;
    a.num_serie_modulo = num_serie_modulo;
    a.num_serie_fones = num_serie_fones;
    a.valores = t.texto;
    a.data = data;
    return a;
}

// ---- Stimuli ----

QByteArray fun__configura_modulo_calibracao(const CamposBloco& c)
{
    using device::anexa_byte;
    using device::anexa_word;
    // The module reads the fields by position, so their order and widths are fixed: the fields
    // make 27 bytes and the five blanks at the end bring the block to 32.
    QByteArray b;
    anexa_word(b, c.num_promediacoes);
    anexa_word(b, c.frequencia_estimulo);
    b.append(c.tipo_estimulo);
    anexa_word(b, c.duracao_estimulo);
    // The tone word is sent as 0 for stimuli other than 'o', whatever freq_tom holds.
    anexa_word(b, c.tipo_estimulo == 'o' ? c.freq_tom : 0);
    b.append(c.polaridade);
    anexa_byte(b, c.intensidade_db);
    anexa_byte(b, c.ruido_branco_db);
    b.append(c.ouvido);
    anexa_word(b, c.taxa_aquisicao);
    anexa_byte(b, 1);
    anexa_byte(b, 0);
    anexa_byte(b, c.limite_ruido);
    anexa_word(b, c.janela);
    anexa_byte(b, c.cod_exame);
    anexa_word(b, c.delay_inicio_conversao);
    anexa_word(b, c.delay_extincao_disparo);
    anexa_word(b, c.delay_janela_protecao);
    b.append("     ");
    return b;
}

QByteArray bloco_amplificadores_calibracao()
{
    // The three labels must be items of their lists, because each result is dereferenced at once.
    const uint8_t ganho = *codigo_da_lista(FUNDO_ESCALA, QStringLiteral("100µV"));
    const uint8_t altas = *codigo_da_lista(PASSA_ALTAS, QStringLiteral("10Hz"));
    const uint8_t baixas = *codigo_da_lista(PASSA_BAIXAS, QStringLiteral("1000Hz"));
    QByteArray b;
    // Each setting appears twice, once per channel. These eight bytes and the eight "0" characters
    // after them make the 16 that executa_estimulo demands before it sends "A".
    for (uint8_t x : {ganho, ganho, altas, altas, baixas, baixas, uint8_t(0), uint8_t(0)})
        b.append(static_cast<char>(x));
    b.append("00000000");
    return b;
}

QByteArray tabela_tom_calibracao(bool trapezoidal, int ciclos, int frequencia, int32_t& checksum)
{
    const QString envoltoria = platform::LoadResString(trapezoidal ? 523 : 502);
    const std::vector<int16_t> s =
        device::amostras_tom(envoltoria, false, ciclos, frequencia, trapezoidal ? 40 : 0, trapezoidal ? 20 : 0,
                             QStringLiteral("Compressao"), nullptr, nullptr, nullptr);
    QByteArray t;
    device::anexa_word(t, int(s.size()));
    checksum = 0;
    // The checksum adds the signed samples while they travel as unsigned words: a sample of -1
    // goes out as 65535 but takes 1 off the sum. The count in front is not part of it.
    for (int16_t a : s) {
        device::anexa_word(t, static_cast<uint16_t>(a));
        checksum += a;
    }
    return t;
}

PlanoEstimulo planeja_estimulo(TipoEstimulo tipo, const QString& sinal, bool esquerdo, const QString& nominal,
                               const QString& ajuste)
{
    PlanoEstimulo p;
    // The two texts are rounded to whole numbers before they are added: 114 with an adjustment of
    // "-5" gives 109. Both limits are tested before a block is built, so a refused plan carries
    // just its message.
    const int soma = vb::CInt(vb::CDbl(nominal)) + vb::CInt(vb::CDbl(ajuste));
    if (soma > 130) {
        p.recusa = platform::LoadResString(30626);
        return p;
    }
    // A sum of 0 is refused with the same message as a negative one: the
    // module plays nothing below 1 dB and the message names 1 dB.
    if (soma < 1) {
        p.recusa = platform::LoadResString(30627);
        return p;
    }
    CamposBloco& c = p.campos;
    c.ouvido = esquerdo ? 'e' : 'd';
    c.intensidade_db = soma;
    int frequencia = 0;
    const bool ruido = sinal == QStringLiteral("Ruído Branco");
    // Clicks and white noise have no frequency in their text. For the others the unit is cut off,
    // so "1000 Hz" becomes 1000.
    if (tipo != TipoEstimulo::click && !ruido) {
        QString t = sinal.toUpper();
        t.remove(QStringLiteral("HZ"));
        frequencia = vb::CLng(vb::CDbl(t.trimmed()));
    }
    switch (tipo) {
    case TipoEstimulo::tom_continuo:
        if (ruido) {
            // The module's masking noise plays opposite the ear code.
            c.ruido_branco_db = soma;
            // The noise takes the asked level and the tone drops to 10 dB at 1000 Hz. The ear code
            // is turned round so that the noise comes out on the chosen side.
            c.intensidade_db = 10;
            c.ouvido = esquerdo ? 'd' : 'e';
            frequencia = 1000;
        }
        c.tipo_estimulo = 'o';
        c.freq_tom = frequencia;
        // This number is also the table's count of cycles: 250 Hz gives 25 and 1000 Hz gives 100,
        // a tenth of a second in either case.
        c.duracao_estimulo = frequencia / 10;
        p.dreno_a_ms = 150;
        break;
    case TipoEstimulo::click:
        c.tipo_estimulo = 'c';
        c.freq_tom = 0;
        c.duracao_estimulo = 100;
        break;
    case TipoEstimulo::tone_burst:
        c.tipo_estimulo = 'o';
        c.freq_tom = frequencia;
        c.duracao_estimulo = 5;
        break;
    }
    // The blocks are built after the switch because they copy the fields as they stand; a field
    // changed later would not reach the module.
    p.bloco_c = fun__configura_modulo_calibracao(c);
    p.bloco_a = bloco_amplificadores_calibracao();
    if (tipo != TipoEstimulo::click) {
        p.tem_tabela = true;
        p.tabela_t = tabela_tom_calibracao(tipo == TipoEstimulo::tone_burst, c.duracao_estimulo, c.freq_tom,
                                           p.checksum);
    }
    return p;
}

ResultadoEstimulo executa_estimulo(platform::SerialPort& msc, platform::CommTimer& tmr, const PlanoEstimulo& plano)
{
    using device::ResultadoTroca;
    ResultadoEstimulo r;
    // Each step must succeed before the next is sent, and the first failure ends the exchange with
    // its name in r.falha. Stopping the module afterwards is left to the caller.
    if (device::troca_configuracao_modulo(msc, tmr, plano.bloco_c) != ResultadoTroca::Ok) {
        r.falha = EtapaEstimulo::configuracao;
        return r;
    }
    if (plano.bloco_a.size() != 16 ||
        !gfun__porta_comunicacao_serial_enviar(msc, QByteArray(1, comando_A_configura_amplificadores) + plano.bloco_a)) {
        r.falha = EtapaEstimulo::amplificadores;
        return r;
    }
    // The module's one-character answer to "A" ends the wait, as in the
    // acquisition's set-up: a late one would otherwise lead the answer to
    // the table or the start.
    gfun__porta_comunicacao_serial_receber(msc, tmr, plano.dreno_a_ms, 1);
    if (plano.tem_tabela &&
        device::troca_tabela_T(msc, tmr, plano.tabela_t, plano.checksum) != ResultadoTroca::Ok) {
        r.falha = EtapaEstimulo::tabela;
        return r;
    }
    if (!gfun__porta_comunicacao_serial_enviar(msc, QByteArray(1, comando_I_inicia_aquisicao))) {
        r.falha = EtapaEstimulo::inicio;
        return r;
    }
    r.i_enviado = true;
    // The reply is kept when it is not "I", also when nothing came in time, because
    // mensagem_resposta_i chooses its text by it.
    r.resposta_i = gfun__porta_comunicacao_serial_receber(msc, tmr, device::tempos().resposta_I, 1);
    if (r.resposta_i != "I") {
        r.falha = EtapaEstimulo::inicio;
        return r;
    }
    // The module is already stimulating after "I": the epoch request needs
    // no answer and its send decides nothing. The page stays locked with
    // "Parar" enabled, the one way that stops the module.
    gfun__porta_comunicacao_serial_enviar(msc, QByteArray(1, comando_R_le_epoca));
    r.resposta_i.clear();
    return r;
}

QString mensagem_etapa(EtapaEstimulo etapa)
{
    int passo = 0;
    switch (etapa) {
    case EtapaEstimulo::configuracao: passo = 19102; break;
    case EtapaEstimulo::amplificadores: passo = 19103; break;
    case EtapaEstimulo::tabela: passo = 19104; break;
    case EtapaEstimulo::inicio: passo = 19105; break;
    case EtapaEstimulo::nenhuma: return QString();
    }
    return platform::LoadResString(19101) + CRLF + platform::LoadResString(passo);
}

QString mensagem_resposta_i(const QByteArray& resposta)
{
    // "X" has a message of its own; other replies, an empty one included, share the second.
    if (resposta == "X")
        return platform::LoadResString(30628) + CRLF + platform::LoadResString(30629) +
               CRLF + platform::LoadResString(30630);
    return platform::LoadResString(30631) + CRLF + platform::LoadResString(30632) + CRLF +
           platform::LoadResString(30633);
}

// ---- Login ----

int32_t numero_versao_login(const QString& versao)
{
    const QStringList partes = versao.split(QLatin1Char('.'));
    if (partes.size() < 3)
        throw platform::RuntimeError(9, QStringLiteral("Subscript out of range"));
    QString digitos;
    for (int i = 0; i < 3; ++i) {
        const auto n = inteiro(partes[i]);
        if (!n || *n < 0)
            throw platform::RuntimeError(13, QStringLiteral("Type mismatch"));
        // Four places per part keep the versions in order as numbers: "2.2.15" gives
        // "000200020015", read as 200020015. Parts after the third are ignored.
        digitos += QString::number(*n).rightJustified(4, QLatin1Char('0'));
    }
    bool ok = false;
    const long long v = digitos.toLongLong(&ok);
    // The highest version that fits is 21.4748.3647, the largest signed 32-bit number.
    if (!ok || v > 2147483647LL)
        throw platform::RuntimeError(6, QStringLiteral("Overflow"));
    return static_cast<int32_t>(v);
}

ResultadoUsuarios confere_usuarios(const QByteArray& conteudo, const QString& usuario, const QString& senha)
{
    ResultadoUsuarios r;
    const QString u = usuario.toUpper();
    const QString s = senha.toUpper();
    for (QByteArray linha : conteudo.split('\n')) {
        if (linha.endsWith('\r'))
            linha.chop(1);
        const QStringList campos = platform::from_cp1252(linha).split(QLatin1Char('|'));
        if (campos.size() < 2)
            continue;  // a short line names nobody
        if (campos[0].toUpper() != u || campos[1].toUpper() != s)
            continue;
        // The first match ends the search, so a later line with the same name and password has no
        // effect on the access given.
        r.aceito = true;
        r.acesso_total = campos.size() == 3 && campos[2] == QLatin1String("tremolevo");
        return r;
    }
    return r;
}

} // namespace calibracao
