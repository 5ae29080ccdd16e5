/*
 * Turns the loaded calibration table and the Relacao_dB rows into whole-dB corrections, and those
 * into the highest levels a stimulus or masking noise may have. A transducer, signal and side are
 * first resolved to a table cell, the cell gives a correction, and the maxima and the delivered
 * odd-ball levels are computed from it. The nHL figures take a separate path through a replaceable
 * row source. The correction lookups catch their runtime errors, show a box and return 0, so a 0
 * alone does not tell a caller that a value was found. The device data must be loaded before the
 * first lookup, since an empty table matches no transducer.
 */
#include "device/intensity.h"

#include "device/device_data.h"
#include "platform/app_info.h"
#include "platform/error_box.h"
#include "platform/prompts.h"
#include "platform/string_table.h"
#include "platform/vb_numbers.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <utility>

// Set after the days-left notice was shown. The expired warning neither reads nor sets it, so an
// earlier notice does not silence that warning.
bool g_boo_aviso_calibracao_exibido = false;

namespace device {
namespace {

// Held inside a function so the name is built on first use, whatever the order of static
// initialisation. set_conexao_relacao_db writes through the returned reference.
QString& conexao()
{
    static QString nome = QStringLiteral("cnt_banco");
    return nome;
}

// Reads the whole table on each call and keeps nothing between calls. The query sets no order, so
// a caller that needs one must sort.
std::vector<LinhaRelacaoDb> le_relacao_db_banco()
{
    // The false keeps Qt from opening a closed connection by itself; a closed or unknown one ends
    // in the error below.
    QSqlDatabase db = QSqlDatabase::database(conexao(), false);
    if (!db.isValid() || !db.isOpen())
        throw platform::RuntimeError(3709, QStringLiteral("A conexão com o banco de dados não está aberta"));
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT str_fone_tipo, str_frequencia, str_NHL FROM Relacao_dB")))
        throw platform::RuntimeError(3078, q.lastError().text());
    std::vector<LinhaRelacaoDb> linhas;
    while (q.next())
        linhas.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    return linhas;
}

FonteRelacaoDb& fonte()
{
    static FonteRelacaoDb f = le_relacao_db_banco;
    return f;
}

} // namespace

// An empty function puts the database reader back. Storing it as it is would make the next lookup
// throw std::bad_function_call, which the RuntimeError handlers here do not catch.
void set_fonte_relacao_db(FonteRelacaoDb f)
{
    fonte() = f ? std::move(f) : FonteRelacaoDb(le_relacao_db_banco);
}

// Takes effect at the next read, because the default source looks the name up each time it runs.
void set_conexao_relacao_db(const QString& nome)
{
    conexao() = nome;
}

} // namespace device

namespace {

const QString kFuncoesGerais = QStringLiteral("bas__22_funcoes_gerais");

void erro_funcoes_gerais(const QString& procedimento, int numero, const QString& descricao)
{
    platform::MsgBox(platform::LoadResString(30535) + QString::number(numero) + QStringLiteral(" (") + descricao
                         + platform::LoadResString(30536) + procedimento + platform::LoadResString(30538)
                         + kFuncoesGerais,
                     platform::vbOKOnly, platform::app_title());
}

// Table texts become numbers here. The callers keep these calls inside their try blocks, so a
// RuntimeError from a conversion ends as a message and a 0.
int16_t inteiro(const QString& texto)
{
    return vb::CInt(vb::CDbl(texto));
}

} // namespace

namespace device {

// Translates the callers' names into the table's and finds the first row with that transducer and
// signal. Both gfun__correcao_db and ajustes_recusados go through it, so the value read and the
// refusal reported concern the same cell.
CelulaCorrecao celula_correcao(const QString& fone_in, const QString& sinal_in, const QString& lado_in)
{
    QString fone = fone_in;
    QString sinal = sinal_in;
    QString lado = lado_in;
    // The table spells this transducer without the "3A"; without the change the comparison below
    // would find no row.
    if (fone == QLatin1String("E-A-RTONE 3A"))
        fone = QStringLiteral("E-A-RTONE");
    if (sinal == QLatin1String("ruido_branco")) {
        // Masking noise goes to the ear opposite the stimulus.
        sinal = QStringLiteral("rbr");
        // "AMB" stays as it is. A caller that passes "rbr" directly skips this swap and gets the
        // side it names.
        if (lado == QLatin1String("ESQ"))
            lado = QStringLiteral("DIR");
        else if (lado == QLatin1String("DIR"))
            lado = QStringLiteral("ESQ");
    }
    CelulaCorrecao c;
    // Rows that were not filled have an empty transducer, which an empty name could otherwise
    // match.
    if (fone.isEmpty())
        return c;
    for (size_t r = 0; r < g_mstr_calibracao_fones.size(); ++r) {
        const auto& row = g_mstr_calibracao_fones[r];
        if (row[0] != fone || row[1] != sinal)
            continue;
        c.linha = static_cast<int>(r);
        // Each side is taken unless the text names the other one, so a found row has at least one
        // side set, and a text other than "ESQ" or "DIR" takes both.
        c.esquerdo = lado != QLatin1String("DIR");
        c.direito = lado != QLatin1String("ESQ");
        break;
    }
    return c;
}

// Lets a caller tell a refused value from a true correction of 0, which gfun__correcao_db returns
// alike. A combination without a row gives an empty list too.
QStringList ajustes_recusados(const QString& fone, const QString& sinal, const QString& lado)
{
    const CelulaCorrecao c = celula_correcao(fone, sinal, lado);
    QStringList r;
    if (c.linha < 0)
        return r;
    const auto linha = static_cast<size_t>(c.linha);
    const auto& recusada = g_mstr_calibracao_recusada[linha];
    if (c.esquerdo && recusada[0])
        r << descricao_calibracao_recusada(linha, 0);
    if (c.direito && recusada[1])
        r << descricao_calibracao_recusada(linha, 1);
    r.removeDuplicates();  // the B-71's one value stands in both columns
    return r;
}

} // namespace device

// A 0 can mean a stored 0, no row, a refused value or a failed conversion; the last of these also
// shows a message.
int16_t gfun__correcao_db(const QString& fone, const QString& sinal, const QString& lado)
{
    try {
        const device::CelulaCorrecao c = device::celula_correcao(fone, sinal, lado);
        if (c.linha < 0)
            return 0;
        const auto linha = static_cast<size_t>(c.linha);
        // A refused value gives no figure: the stimulus guard refuses every
        // block that would need it, and the panels are not to show a box
        // for each lookup.
        const auto& recusada = g_mstr_calibracao_recusada[linha];
        if ((c.esquerdo && recusada[0]) || (c.direito && recusada[1]))
            return 0;
        const auto& row = g_mstr_calibracao_fones[linha];
        if (!c.direito)
            return inteiro(row[2]);
        if (!c.esquerdo)
            return inteiro(row[3]);
        // One figure has to serve both ears, and the smaller is taken: 5 on the left and 8 on the
        // right give 5.
        return std::min(inteiro(row[2]), inteiro(row[3]));
    } catch (const platform::RuntimeError& e) {
        erro_funcoes_gerais(QStringLiteral("gfun__correcao_db"), e.number, e.description());
        return 0;
    }
}

int16_t gfun__correcao_db(const QString& fone, int frequencia, const QString& lado)
{
    return gfun__correcao_db(fone, QString::number(frequencia), lado);
}

namespace device {

QString fone_mascaramento(const QString& fone)
{
    return fone == QLatin1String("B-71") ? QStringLiteral("TDH-39") : fone;
}

int maximo_calibrado(int correcao) { return correcao > 0 ? NIVEL_MAXIMO_DB - correcao : NIVEL_MAXIMO_DB; }

QString lado_estimulo(bool esquerdo, bool direito)
{
    if (esquerdo && direito)
        return QStringLiteral("AMB");
    return esquerdo ? QStringLiteral("ESQ") : QStringLiteral("DIR");
}

// With no key pressed this gives "ESQ", the ear opposite the right one that lado_estimulo assumes.
QString lado_oposto(bool esquerdo, bool direito)
{
    if (esquerdo && direito)
        return QStringLiteral("AMB");
    return esquerdo ? QStringLiteral("DIR") : QStringLiteral("ESQ");
}

// Starts from the general limit, so an empty signal list gives 130. A missing or refused
// correction arrives as 0 and lowers nothing; refusals have to be asked of ajustes_recusados.
int maximo_estimulo(const QString& fone, const QStringList& sinais, bool esquerdo, bool direito)
{
    const QString lado = lado_estimulo(esquerdo, direito);
    int maximo = NIVEL_MAXIMO_DB;
    for (const QString& sinal : sinais)
        maximo = std::min(maximo, maximo_calibrado(gfun__correcao_db(fone, sinal, lado)));
    return maximo;
}

// Level 5 with correction -3 would give 2 and is raised to 10. There is no upper limit here; that
// comes from the maximum functions.
int byte_intensidade(int nivel, int correcao) { return std::max(10, nivel + correcao); }

// Example: level 70, frequent correction 5 and rare correction 8 give byte 75, so the rare tone
// sounds at 67 and the frequent one at 70. When the byte is raised to 10, the frequent tone too is
// above the slider's level: level 0 with correction 5 delivers 5. The rare tone is put first, and
// som_mais_alto relies on that order.
std::vector<TomEntregue> tons_entregues(const QString& fone, int raro_hz, int frequente_hz, int nivel,
                                        bool esquerdo, bool direito)
{
    const QString lado = lado_estimulo(esquerdo, direito);
    const int byte = byte_intensidade(nivel, gfun__correcao_db(fone, frequente_hz, lado));
    std::vector<TomEntregue> tons;
    for (const auto& [hz, raro] : {std::pair{raro_hz, true}, std::pair{frequente_hz, false}}) {
        if (hz <= 0)
            continue;
        TomEntregue t;
        t.frequencia = hz;
        t.raro = raro;
        t.correcao = gfun__correcao_db(fone, hz, lado);
        t.nivel = byte - t.correcao;
        t.maximo = maximo_calibrado(t.correcao);
        tons.push_back(t);
    }
    return tons;
}

// Solves the delivered level of each tone for the slider. With frequent correction 5 and rare
// correction 8, the rare tone allows 122 + 8 - 5 = 125 and the frequent one 125 + 5 - 5 = 125.
// With a rare correction of -5 the rare tone allows 130 - 5 - 5 = 120, which then decides. The
// result does not exceed 130, the starting value.
int maximo_estimulo_oddball(const QString& fone, int raro_hz, int frequente_hz, bool esquerdo, bool direito)
{
    const QString lado = lado_estimulo(esquerdo, direito);
    const int correcao_byte = gfun__correcao_db(fone, frequente_hz, lado);
    int maximo = NIVEL_MAXIMO_DB;
    for (const int hz : {raro_hz, frequente_hz}) {
        if (hz <= 0)
            continue;
        // level + byte's correction - tone's correction <= tone's maximum
        const int correcao = gfun__correcao_db(fone, hz, lado);
        maximo = std::min(maximo, maximo_calibrado(correcao) + correcao - correcao_byte);
    }
    return maximo;
}

namespace {

// Text that is no number, such as "---", and zero or negative numbers become 0, which the odd-ball
// functions pass over as no tone.
int hz_gravado(const QString& texto)
{
    bool ok = false;
    const int hz = texto.trimmed().toInt(&ok);
    return ok && hz > 0 ? hz : 0;
}

} // namespace

// The exam type is tested before the stimulus kind, so exam types 4 and 5 give the pair even when
// the stored kind says "Click". An unknown kind stays Nenhum and so bounds nothing.
EstimuloCalibrado estimulo_gravado(uint8_t tipo_exame, const QString& tipo_estimulo, const QString& tom_hz,
                                   const QString& raro_hz, const QString& frequente_hz)
{
    using T = EstimuloCalibrado::Tipo;
    EstimuloCalibrado e;
    if (tipo_exame == 4 || tipo_exame == 5 || tipo_estimulo == QLatin1String("Tom_Raro_Freq")) {
        e.tipo = T::ParRaroFrequente;
        e.raro_hz = hz_gravado(raro_hz);
        e.frequente_hz = hz_gravado(frequente_hz);
    } else if (tipo_estimulo == QLatin1String("Click") || tipo_estimulo == QLatin1String("Trapezio")) {
        e.tipo = T::Click;
    } else if (tipo_estimulo == QLatin1String("Tom")) {
        e.tipo = T::Tom;
        e.tom_hz = hz_gravado(tom_hz);
    }
    return e;
}

int maximo_estimulo(const QString& fone, const EstimuloCalibrado& estimulo, bool esquerdo, bool direito)
{
    using T = EstimuloCalibrado::Tipo;
    switch (estimulo.tipo) {
    case T::Click: return maximo_estimulo(fone, {QStringLiteral("click")}, esquerdo, direito);
    case T::Tom:
        return estimulo.tom_hz > 0 ? maximo_estimulo(fone, {QString::number(estimulo.tom_hz)}, esquerdo, direito)
                                   : NIVEL_MAXIMO_DB;
    case T::ParRaroFrequente:
        return maximo_estimulo_oddball(fone, estimulo.raro_hz, estimulo.frequente_hz, esquerdo, direito);
    case T::Nenhum: break;
    }
    return NIVEL_MAXIMO_DB;
}

// The first tone is taken without comparing, because both tones can lie below the slider's level.
// At level 70, frequent correction 5 and rare correction 2 give a rare tone of 73, which wins over
// the frequent 70. A pair with neither frequency keeps the slider's level and names no tone.
SomMaisAlto som_mais_alto(const QString& fone, const EstimuloCalibrado& estimulo, int nivel, bool esquerdo,
                          bool direito)
{
    SomMaisAlto s;
    s.nivel = nivel;
    if (estimulo.tipo != EstimuloCalibrado::Tipo::ParRaroFrequente)
        return s;
    // The rare tone comes first: a frequent tone as loud takes its place.
    for (const TomEntregue& t :
         tons_entregues(fone, estimulo.raro_hz, estimulo.frequente_hz, nivel, esquerdo, direito))
        if (!s.tom_do_par || t.nivel >= s.nivel) {
            s.tom_do_par = true;
            s.tom = t;
            s.nivel = t.nivel;
        }
    return s;
}

// At least one ear comes out set for any text, including an empty one.
void ouvidos_gravados(const QString& ouvido, bool& esquerdo, bool& direito)
{
    esquerdo = ouvido == QLatin1String("Ambos") || ouvido == QLatin1String("Esquerdo");
    direito = ouvido != QLatin1String("Esquerdo");
}

int maximo_mascaramento(const QString& fone, bool esquerdo, bool direito)
{
    const QString oposto = lado_oposto(esquerdo, direito);
    // The lookup swaps the side for "ruido_branco": this reads the stimulated ear's noise entry.
    const int painel = maximo_calibrado(gfun__correcao_db(fone, QStringLiteral("ruido_branco"), oposto));
    const QString fone_mascara = fone_mascaramento(fone);
    // "rbr" is not swapped by the lookup, so here the side really is the ear that receives the
    // noise. Corrections of 10 for the panel entry and 4 for this one give 120 and 126, and 120 is
    // returned.
    const int modulo = maximo_calibrado(gfun__correcao_db(fone_mascara, QStringLiteral("rbr"), oposto));
    return std::min(painel, modulo);
}

// Joins the digits wherever they stand, so "Tom 1.000 Hz" also gives 1000. A number too large for
// an int gives 0.
int frequencia_legenda(const QString& legenda)
{
    QString digitos;
    for (const QChar c : legenda)
        if (c.isDigit())
            digitos += c;
    bool ok = false;
    const int f = digitos.toInt(&ok);
    return ok ? f : 0;
}

} // namespace device

// Click and noise need a row of their own, and its absence is an error with a message. Tones are
// interpolated between the two neighbouring frequencies, and a tone outside the listed range gives
// 0 silently.
int16_t gfun__correcao_db_nhl(QString& fone, const QString& sinal, int16_t frequencia)
{
    try {
        const bool fixo = sinal == QLatin1String("click") || sinal == QLatin1String("ruido_branco");
        // The name is written back to the caller's variable. For a tone this call then ends with 0
        // before the table is read.
        if (fone.isEmpty()) {
            fone = QStringLiteral("TDH-39");
            if (!fixo)
                return 0;
        }
        const std::vector<device::LinhaRelacaoDb> todas = device::fonte()();
        if (fixo) {
            for (const auto& l : todas)
                if (l.str_fone_tipo == fone && l.str_frequencia == sinal)
                    return inteiro(l.str_NHL);
            throw platform::RuntimeError(3021, QStringLiteral("Either BOF or EOF is True, or the current record has "
                                                              "been deleted."));
        }
        struct Ponto {
            int16_t f;
            int16_t c;
        };
        std::vector<std::pair<int16_t, QString>> tons;
        // The two named signals must be left out, since their frequency column holds text that is
        // no number.
        for (const auto& l : todas)
            if (l.str_fone_tipo == fone && l.str_frequencia != QLatin1String("click")
                && l.str_frequencia != QLatin1String("ruido_branco"))
                tons.push_back({inteiro(l.str_frequencia), l.str_NHL});
        // Sorted as numbers, because as text "1000" would come before "250". Rows of equal
        // frequency keep their source order, so an exact match takes the first of them.
        std::stable_sort(tons.begin(), tons.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (size_t i = 0; i < tons.size(); ++i) {
            if (tons[i].first < frequencia)
                continue;
            if (tons[i].first == frequencia)
                return inteiro(tons[i].second);
            // The tone lies below the lowest listed frequency and has no lower neighbour to
            // interpolate from.
            if (i == 0)
                return 0;
            // The lower point is strictly below the tone and the upper strictly above, so the
            // division cannot be by zero. With 7 dB at 1000 Hz and 9 dB at 2000 Hz, 1500 Hz gives
            // 0.002 * 500 + 7 = 8.
            const Ponto alto{tons[i].first, inteiro(tons[i].second)};
            const Ponto baixo{tons[i - 1].first, inteiro(tons[i - 1].second)};
            const float inclinacao = static_cast<float>(double(alto.c - baixo.c) / double(alto.f - baixo.f));
            const float valor = inclinacao * static_cast<float>(frequencia - baixo.f) + static_cast<float>(baixo.c);
            return vb::CInt(valor);
        }
        return 0;
    } catch (const platform::RuntimeError& e) {
        erro_funcoes_gerais(QStringLiteral("gfun__correcao_db_nhl"), e.number, e.description());
        return 0;
    }
}

// The names are collected and sorted apart and appended at the end, so a failed read leaves the
// list as it was. Names already in the list are not compared and can appear twice.
void gfun__carrega_nome_fones(QStringList& lista)
{
    try {
        QStringList nomes;
        for (const auto& l : device::fonte()())
            if (!nomes.contains(l.str_fone_tipo))
                nomes << l.str_fone_tipo;
        std::sort(nomes.begin(), nomes.end());
        lista += nomes;
    } catch (const platform::RuntimeError& e) {
        erro_funcoes_gerais(QStringLiteral("gfun__carrega_nome_fones"), e.number, e.description());
    }
}

int16_t gfun__retorna_freq_tom(QString& legenda)
{
    try {
        QString t = legenda.toUpper();
        t.remove(QStringLiteral("TOM"));
        t.remove(QStringLiteral("DE"));
        t.remove(QStringLiteral("HZ"));
        t = t.trimmed();
        // Stored before the conversion, so the caller's text is already changed when the
        // conversion fails.
        legenda = t;
        return vb::CInt(vb::CDbl(t));
    } catch (const platform::RuntimeError& e) {
        platform::gsub__erro_padrao(QStringLiteral("gfun__retorna_freq_tom"), kFuncoesGerais, e.number,
                                    e.description(), true);
        return 0;
    }
}

// Protects the caller's caption, but a failed conversion still shows its message;
// frequencia_legenda is the silent way.
int16_t retorna_freq_tom(const QString& legenda)
{
    QString copia = legenda;
    return gfun__retorna_freq_tom(copia);
}

void gsub__verifica_calibracao()
{
    gsub__verifica_calibracao(QDate::currentDate());
}

// Counts the days from the calibration date to the given day. A date in the future gives a
// negative count and shows nothing.
void gsub__verifica_calibracao(const QDate& hoje)
{
    // No device file read, no calibration date: nothing to remind of (the
    // missing file was reported by its reader).
    if (g_str_data_calibracao.trimmed().isEmpty())
        return;
    QDate data = QDate::fromString(g_str_data_calibracao.trimmed(), QStringLiteral("dd/MM/yyyy"));
    // Accepts days and months written without the leading zero, such as 5/3/2024.
    if (!data.isValid())
        data = QDate::fromString(g_str_data_calibracao.trimmed(), QStringLiteral("d/M/yyyy"));
    if (!data.isValid()) {
        platform::gsub__erro_padrao(QStringLiteral("gsub__verifica_calibracao"), kFuncoesGerais, 13,
                                    QStringLiteral("Type mismatch"), true);
        return;
    }
    const qint64 n = data.daysTo(hoje);
    const QString quebra = QStringLiteral("\r\n");
    if (n <= 335)
        return;
    // Day 336 announces 29 days left and day 365 announces 0; from day 366 the warning below
    // counts the days past, starting at 1.
    if (n <= 365) {
        if (g_boo_aviso_calibracao_exibido)
            return;
        platform::MsgBox(platform::LoadResString(7030) + QString::number(365 - n) + platform::LoadResString(7031)
                             + quebra + platform::LoadResString(7032) + quebra + platform::LoadResString(7033),
                         platform::vbInformation | platform::vbOKOnly, platform::app_title());
        g_boo_aviso_calibracao_exibido = true;
        return;
    }
    platform::MsgBox(platform::LoadResString(7040) + quebra + platform::LoadResString(7041) + QString::number(n - 365)
                         + platform::LoadResString(7042) + quebra + platform::LoadResString(7032) + quebra
                         + platform::LoadResString(7033),
                     platform::vbExclamation | platform::vbOKOnly, platform::app_title());
}
