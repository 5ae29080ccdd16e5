/*
 * Moves one stimulus range of a criterion between the database and the boxes of its form, and
 * works out what surrounds it: checks of values, names and new ranges, search windows, the tree's
 * nodes and the example plot's points. A range is one row of Criterio_Analise_Dados with six rows
 * of peaks, one per Tipo_dado. Statements run through one helper that throws on failure; the
 * commands that write turn this into a failed result with a message, while some plain lookups let
 * it pass to the caller. Writes of several rows share one transaction.
 */
#include "analysis/criterio_tabelas.h"

#include "database/database.h"
#include "platform/error_box.h"
#include "platform/string_table.h"
#include "platform/vb_numbers.h"

#include <QSqlError>
#include <QSqlQuery>
#include <cmath>

namespace criterio {

namespace {

QString res(int n) { return platform::LoadResString(n); }
const QString kFaixaInteira = QStringLiteral("010-130");
const QString kNaoImporta() { return res(2456); }

// A statement on the main connection; throws RuntimeError with the store's text.
QSqlQuery executa(const QString& sql, const QVariantList& valores = {})
{
    QSqlQuery q(database::cnt_banco());
    if (!q.prepare(sql))
        throw platform::RuntimeError(3001, q.lastError().text());
    database::bind_values(q, valores);
    if (!q.exec())
        throw platform::RuntimeError(3001, q.lastError().text());
    // The query comes back standing before its first row, so a caller must call next() before it
    // reads a value.
    return q;
}

// Gives the highest key plus one, or 1 for an empty table. Nothing reserves the key, so the insert
// has to follow in the same transaction. Table and column names are pasted into the text because
// they cannot be bound; pass only fixed names.
qint64 proxima_chave(const QString& tabela, const QString& chave)
{
    QSqlQuery q = executa(QStringLiteral("SELECT coalesce(max(%1),0)+1 FROM %2").arg(chave, tabela));
    return q.next() ? q.value(0).toLongLong() : 1;
}

// The peak rows of a range by data type: values of Pico_1..Pico_8 at
// indexes 1..8 (index 0 unused), in the order of Tipo_dado.
using linhas_picos = std::vector<std::pair<int, std::array<QVariant, 9>>>;
linhas_picos picos_da_faixa(qint64 id_faixa)
{
    // The order matters to carrega_arvore, which words the amplitude tolerance (4) by the text it
    // has already made for the amplitude (2).
    QSqlQuery p = executa(QStringLiteral("SELECT * FROM Criterio_Analise_Dados_Picos WHERE id_faixa=? "
                                         "ORDER BY Tipo_dado"),
                          {id_faixa});
    linhas_picos linhas;
    while (p.next()) {
        std::array<QVariant, 9> picos;
        for (int k = 1; k <= 8; ++k)
            picos[size_t(k)] = p.value(QStringLiteral("Pico_%1").arg(k));
        linhas.emplace_back(p.value(QStringLiteral("Tipo_dado")).toInt(), picos);
    }
    return linhas;
}

QString texto_valor(float valor, int tipo_dado)
{
    // 0 means no value and shows as an empty box; numero_caixa reads an empty box as 0 again, so
    // the pair keeps it through a load and a save.
    if (valor == 0.0f)
        return QString();
    // Kinds 2 and 4 are the amplitude and its tolerance, in microvolts; the other kinds are times
    // in milliseconds.
    const bool amplitude = tipo_dado == 2 || tipo_dado == 4;
    return corta_caixa(vb::Format(double(valor), QStringLiteral("0.00")) +
                       (amplitude ? QStringLiteral("µV") : QStringLiteral("ms")));
}

// The selection of a drop-down list: the entry equal to the text, else the first.
QString seleciona(const QStringList& lista, const QString& texto)
{
    if (lista.contains(texto))
        return texto;
    return lista.isEmpty() ? QString() : lista.first();
}

std::vector<no_arvore> nos_vazios() { return {}; }

} // namespace

QString corta_caixa(const QString& texto) { return texto.left(kMaxCaixa); }

// Reads the number at the start of a box and ignores what follows, so the unit may stay in the
// text: "5,60ms" gives 5.6. The first comma is the decimal mark; any other character that is not a
// digit ends the number. It does not throw, unlike a strict conversion would on such text.
float numero_caixa(const QString& texto)
{
    QString t = texto.trimmed();
    qsizetype i = 0;
    QString numero;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
        numero += t[i++];
    bool virgula = false, digito = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c.isDigit()) {
            numero += c;
            digito = true;
        } else if (c == u',' && !virgula) {
            numero += u'.';
            virgula = true;
        } else {
            break;
        }
    }
    // A lone sign, a lone comma or plain text has no digit and counts as 0, the same as an empty
    // box.
    if (!digito)
        return 0.0f;
    return numero.toFloat();
}

QStringList lista_tipo_estimulo(uint8_t tipo_exame)
{
    // kNaoImporta stands last in each of these lists, and carrega_faixa counts on that when it
    // picks the last entry for a type it does not know.
    switch (tipo_exame) {
    case 1: case 2: case 3: case 6: case 7:
        return {QStringLiteral("Click"), QStringLiteral("Trapezio"), QStringLiteral("Tom"), kNaoImporta()};
    case 4: case 5:
        return {QStringLiteral("Tom"), kNaoImporta()};
    default:
        return {kNaoImporta()};
    }
}

QStringList lista_tom_tipo(uint8_t tipo_exame)
{
    switch (tipo_exame) {
    case 1: case 2: case 3: case 6: case 7:
        return {QStringLiteral("Tom")};
    case 4: case 5:
        return {QStringLiteral("Raro"), QStringLiteral("Frequente")};
    default:
        return {};
    }
}

QStringList lista_polaridades() { return {res(8108), res(8109), res(8110)}; }

// Envelopes are stored by their displayed text, not by a fixed word as the polarities are. A
// stored text that no longer equals an entry here makes seleciona fall back to the first one.
QStringList lista_envoltorias() { return {res(498), res(499), res(496), res(497), res(502), res(501), res(523)}; }

QStringList rotulos_picos(uint8_t tipo_exame)
{
    switch (tipo_exame) {
    case 1: return {"I", "II", "III", "IV", "V", "VI", "VII"};
    case 2: return {"V", "N0", "P0", "Na", "Pa", "Nb", "Px", "Nx"};
    case 3: return {"P1", "N1", "P2", "N2", "Px", "Nx"};
    case 4: return {"I", "II"};
    default: return {"I"};
    }
}

// Polarities are stored as fixed words and shown as string-table texts, so the rows do not depend
// on the wording on screen. legenda_para_constante is the inverse; the two and lista_polaridades
// must use the same string numbers.
QString constante_para_legenda(const QString& c)
{
    if (c == QLatin1String("Alternada")) return res(8110);
    if (c == QLatin1String("Compressao")) return res(8109);
    if (c == QLatin1String("Rarefacao")) return res(8108);
    return QStringLiteral("---");
}

QString legenda_para_constante(const QString& l)
{
    if (l == res(8110)) return QStringLiteral("Alternada");
    if (l == res(8109)) return QStringLiteral("Compressao");
    if (l == res(8108)) return QStringLiteral("Rarefacao");
    return QStringLiteral("---");
}

// ---- Load ----------------------------------------------------------------

resultado carrega_faixa(int32_t id_criterio, const QString& faixa, uint8_t tipo_exame, valores_faixa& v)
{
    // The boxes are filled as the reading goes on, so a result with code 1 can leave `v` partly
    // loaded: the sex, age and stimulus fields are set before the peak rows are checked.
    const QString invalida = res(436) + QLatin1Char('\n') + res(437);
    try {
        QSqlQuery q = executa(QStringLiteral("SELECT * FROM Criterio_Analise_Dados WHERE id_criterio_analise=? "
                                             "AND FaixaEstimulo=?"),
                              {id_criterio, faixa});
        // A range that is not stored yet is no failure: only the sex controls are reset and the
        // other fields keep what they held.
        if (!q.next()) {
            v.chk_sexo = false;
            v.opt_sexo = 0;
            v.opt_sexo_habilitado = false;
            return {};
        }
        const qint64 id_faixa = q.value(QStringLiteral("id_faixa")).toLongLong();
        const int sexo = q.value(QStringLiteral("id_sexo")).toInt();
        // The stored sex counts from 1 and the option buttons from 0, so 1 selects button 0 and 2
        // selects button 1. Another value, such as the 3 that grava_faixa writes for no choice,
        // unticks the box.
        if (sexo == 1 || sexo == 2) {
            v.chk_sexo = true;
            v.opt_sexo = sexo - 1;
            v.opt_sexo_habilitado = true;
        } else {
            v.chk_sexo = false;
            v.opt_sexo = 0;
            v.opt_sexo_habilitado = false;
        }
        const double minima = q.value(QStringLiteral("idade_minima")).toDouble();
        const double maxima = q.value(QStringLiteral("idade_maxima")).toDouble();
        // grava_faixa stores 0 for both ages when the age box is not ticked, so only two positive
        // ages are shown as a limit.
        if (minima > 0 && maxima > 0) {
            v.chk_idade = true;
            v.idade[0] = corta_caixa(vb::CStr(float(minima)));
            v.idade[1] = corta_caixa(vb::CStr(float(maxima)));
        }
        const QString tipo = q.value(QStringLiteral("Str_Tipo_Estimulo")).toString();
        const QStringList tipos = lista_tipo_estimulo(tipo_exame);
        const QStringList pol = lista_polaridades(), env = lista_envoltorias();
        const auto texto = [&](const char* c) { return q.value(QLatin1String(c)).toString(); };
        if (tipo == QLatin1String("Click")) {
            v.tipo_estimulo = seleciona(tipos, tipo);
            v.polaridade_click = seleciona(pol, constante_para_legenda(texto("Str_Click_Polaridade")));
        } else if (tipo == QLatin1String("Trapezio")) {
            v.tipo_estimulo = seleciona(tipos, tipo);
            v.polaridade_trapezio = seleciona(pol, constante_para_legenda(texto("Str_Trapezio_Polaridade")));
        } else if (tipo == QLatin1String("Tom")) {
            v.tipo_estimulo = seleciona(tipos, tipo);
            if (tipo_exame >= 1 && tipo_exame <= 3) {
                v.tom_envoltoria = seleciona(env, texto("Str_Tom_Envoltoria"));
                v.polaridade_tom = seleciona(pol, constante_para_legenda(texto("Str_Tom_Polaridade")));
            } else if (tipo_exame == 4 || tipo_exame == 5) {
                v.tom_raro_envoltoria = seleciona(env, texto("Str_Tom_Raro_Envoltoria"));
                v.tom_freq_envoltoria = seleciona(env, texto("Str_Tom_Freq_Envoltoria"));
                v.tom_raro_freq_polaridade =
                    seleciona(pol, constante_para_legenda(texto("Str_Tom_Raro_Freq_Polaridade")));
            }
        } else {
            // A type of "---" or an unknown one selects the closing entry of the list, which has
            // no polarity or envelope to load.
            v.tipo_estimulo = tipos.last();
        }

        const linhas_picos linhas = picos_da_faixa(id_faixa);
        // grava_faixa leaves a range with six peak rows; another number means the table is
        // damaged, and the load is refused rather than shown with gaps.
        if (linhas.size() != 6)
            return {1, invalida};
        // Column Pico_k goes to form row k-1, and the Tipo_dado is the second index unchanged:
        // Pico_5 of kind 1 lands in caixa[4][1].
        for (int k = 1; k <= 8; ++k)
            for (const auto& [t, picos] : linhas) {
                if (t < 1 || t > 6)
                    continue;
                // An empty value column is no number: the table is refused.
                if (picos[size_t(k)].isNull())
                    return {1, invalida};
                v.caixa[size_t(k - 1)][size_t(t)] = texto_valor(picos[size_t(k)].toFloat(), t);
            }
        return {};
    } catch (const std::exception&) {
        return {1, invalida};
    }
}

// ---- Check ---------------------------------------------------------------

verificacao verifica_valores(valores_faixa& v)
{
    // Stops at the first fault and returns its message with the field to focus and the row, -1 for
    // the age fields. The ages come first, then each row by itself, then neighbouring rows, so the
    // last pass can rely on every window lying within 0..20 with its end not before its start.
    const QString lf = QStringLiteral("\n");
    if (v.chk_idade && !v.idade_travada) {
        for (int i = 0; i < 2; ++i) {
            const QString& t = v.idade[size_t(i)];
            const foco f = i == 0 ? foco::idade_minima : foco::idade_maxima;
            // Only plain digits pass, which also rules out signs and decimals before toInt reads
            // the text.
            for (QChar c : t)
                if (c < u'0' || c > u'9')
                    return {1, res(705) + lf + res(672), f, -1};
            // The lowest age accepted is 3, the same bound below which grava_faixa does not take
            // an age over. A text too long for an int reads as 0 and is refused here too.
            if (t.isEmpty() || t.toInt() < 3)
                return {1, res(707) + lf + res(672), f, -1};
        }
        // Equal ages pass, so a limit may cover a single year.
        if (v.idade[0].toInt() > v.idade[1].toInt())
            return {1, res(706) + lf + res(672), foco::idade_maxima, -1};
    }
    for (int k = 0; k < 8; ++k) {
        QString& ini = v.limite_inicio(k);
        QString& fim = v.limite_final(k);
        // An empty limit is judged as 0, and the 0 is taken out again below once the row has
        // passed; a 0 the user typed is cleared the same way.
        if (ini.trimmed().isEmpty())
            ini = QStringLiteral("0");
        if (fim.trimmed().isEmpty())
            fim = QStringLiteral("0");
        const float a = numero_caixa(ini), b = numero_caixa(fim);
        // The messages count rows from 1, while the returned row index starts at 0.
        if (a < 0 || b > 20)
            return {1, res(693) + QString::number(k + 1) + lf + res(685) + lf + res(31262),
                    foco::limite_final, k};
        if (b < a)
            return {1, res(694) + QString::number(k + 1) + lf + res(695), foco::limite_final, k};
        if (ini == QLatin1String("0"))
            ini.clear();
        if (fim == QLatin1String("0"))
            fim.clear();
    }
    for (int k = 0; k < 7; ++k) {
        const float a = numero_caixa(v.limite_inicio(k)), b = numero_caixa(v.limite_final(k));
        const float a2 = numero_caixa(v.limite_inicio(k + 1)), b2 = numero_caixa(v.limite_final(k + 1));
        // A window may touch the next one but not run into it: with an end of 6.0 a next start of
        // 6.0 passes and 5.8 is refused. A next row with both limits 0 has no window and is not
        // compared.
        if (a > 0 && b > 0 && b > a2 && (a2 != 0 || b2 != 0))
            return {1, res(696) + QString::number(k + 1) + lf + res(697), foco::limite_final, k};
    }
    return {};
}

// ---- Save ----------------------------------------------------------------

namespace {

// Writes the whole range in three steps: find or insert its row, overwrite the row's settings,
// then bring its peak rows to six and fill them. It opens no transaction of its own; salva_faixa
// and cria_criterio_com_faixa provide it, and without one a failure midway would leave a range
// with only part of its values.
void grava_faixa(int32_t id_criterio, const QString& faixa, uint8_t tipo_exame, const valores_faixa& v)
{
    QSqlQuery q = executa(QStringLiteral("SELECT id_faixa, idade_minima, idade_maxima FROM Criterio_Analise_Dados "
                                         "WHERE id_criterio_analise=? AND FaixaEstimulo=?"),
                          {id_criterio, faixa});
    qint64 id_faixa;
    QVariant minima, maxima;
    // The stored ages are read along with the key because an age that is not taken over below is
    // written back as it was.
    if (q.next()) {
        id_faixa = q.value(0).toLongLong();
        minima = q.value(1);
        maxima = q.value(2);
    } else {
        id_faixa = proxima_chave(QStringLiteral("Criterio_Analise_Dados"), QStringLiteral("id_faixa"));
        executa(QStringLiteral("INSERT INTO Criterio_Analise_Dados (id_faixa, id_criterio_analise, FaixaEstimulo) "
                               "VALUES (?,?,?)"),
                {id_faixa, id_criterio, faixa});
    }
    // 1 and 2 stand for the first and second option button, 3 for no restriction by sex.
    int sexo = 3;
    if (v.chk_sexo)
        sexo = v.opt_sexo == 0 ? 1 : v.opt_sexo == 1 ? 2 : 3;
    if (v.chk_idade) {
        // Each age is taken only from 3 up; a smaller one keeps the stored value, which for a new
        // row is Null. An unticked box sets both to 0, which carrega_faixa reads as no limit.
        if (vb::Val(v.idade[0]) >= 3) minima = vb::Val(v.idade[0]);
        if (vb::Val(v.idade[1]) >= 3) maxima = vb::Val(v.idade[1]);
    } else {
        minima = 0.0;
        maxima = 0.0;
    }
    // Every stimulus column starts as "---" and only those of the chosen type are replaced. The
    // update writes them all, so changing from Click to Tom also clears the click polarity stored
    // before.
    const QString nd = QStringLiteral("---");
    QString tipo = nd, click = nd, trap = nd, tom_env = nd, tom_pol = nd, raro_env = nd, rf_pol = nd, freq_env = nd;
    if (v.tipo_estimulo == QLatin1String("Click")) {
        tipo = v.tipo_estimulo;
        click = legenda_para_constante(v.polaridade_click);
    } else if (v.tipo_estimulo == QLatin1String("Trapezio")) {
        tipo = v.tipo_estimulo;
        trap = legenda_para_constante(v.polaridade_trapezio);
    } else if (v.tipo_estimulo == QLatin1String("Tom")) {
        tipo = v.tipo_estimulo;
        // Types 1 to 3 have one tone; types 4 and 5 have a rare and a frequent one, with an
        // envelope each and one shared polarity. carrega_faixa makes the same split and has to be
        // changed with it.
        if (tipo_exame >= 1 && tipo_exame <= 3) {
            tom_env = v.tom_envoltoria;
            tom_pol = legenda_para_constante(v.polaridade_tom);
        } else if (tipo_exame == 4 || tipo_exame == 5) {
            raro_env = v.tom_raro_envoltoria;
            freq_env = v.tom_freq_envoltoria;
            rf_pol = legenda_para_constante(v.tom_raro_freq_polaridade);
        }
    }
    executa(QStringLiteral("UPDATE Criterio_Analise_Dados SET id_criterio_analise=?, id_sexo=?, idade_minima=?, "
                           "idade_maxima=?, Str_Tipo_Estimulo=?, Str_Click_Polaridade=?, Str_Trapezio_Polaridade=?, "
                           "Str_Tom_Envoltoria=?, Str_Tom_Polaridade=?, Str_Tom_Raro_Envoltoria=?, "
                           "Str_Tom_Raro_Freq_Polaridade=?, Str_Tom_Freq_Envoltoria=? WHERE id_faixa=?"),
            {id_criterio, sexo, minima, maxima, tipo, click, trap, tom_env, tom_pol, raro_env, rf_pol, freq_env,
             id_faixa});

    QSqlQuery c = executa(QStringLiteral("SELECT count(*) FROM Criterio_Analise_Dados_Picos WHERE id_faixa=?"),
                          {id_faixa});
    // Anything but six peak rows is thrown away and built anew, one for each kind 1..6. The values
    // need no rescue, since the update below writes all of them from the form.
    if (!c.next() || c.value(0).toInt() != 6) {
        executa(QStringLiteral("DELETE FROM Criterio_Analise_Dados_Picos WHERE id_faixa=?"), {id_faixa});
        for (int t = 1; t <= 6; ++t) {
            // Asked again for each row, since every insert raises the highest key by one.
            const qint64 id = proxima_chave(QStringLiteral("Criterio_Analise_Dados_Picos"),
                                            QStringLiteral("Id_Dados_Picos"));
            executa(QStringLiteral("INSERT INTO Criterio_Analise_Dados_Picos (Id_Dados_Picos, id_faixa, Tipo_dado) "
                                   "VALUES (?,?,?)"),
                    {id, id_faixa, t});
        }
    }
    QSqlQuery p = executa(QStringLiteral("SELECT Id_Dados_Picos, Tipo_dado FROM Criterio_Analise_Dados_Picos "
                                         "WHERE id_faixa=? ORDER BY Tipo_dado"),
                          {id_faixa});
    std::vector<std::pair<qint64, int>> linhas;
    while (p.next())
        linhas.emplace_back(p.value(0).toLongLong(), p.value(1).toInt());
    // The rows are collected first and then updated by their own key, so no row is changed while
    // the query is still being read. A kind outside 1..6 has no boxes and gets zeros.
    for (const auto& [id, t] : linhas) {
        QVariantList valores;
        for (int k = 0; k < 8; ++k)
            valores << ((t >= 1 && t <= 6) ? double(numero_caixa(v.caixa[size_t(k)][size_t(t)])) : 0.0);
        valores << id;
        executa(QStringLiteral("UPDATE Criterio_Analise_Dados_Picos SET Pico_1=?, Pico_2=?, Pico_3=?, Pico_4=?, "
                               "Pico_5=?, Pico_6=?, Pico_7=?, Pico_8=? WHERE Id_Dados_Picos=?"),
                valores);
    }
}

} // namespace

resultado salva_faixa(int32_t id_criterio, const QString& faixa, uint8_t tipo_exame, const valores_faixa& v)
{
    try {
        // The commit comes last, so it is not reached when a statement throws; the caller then
        // gets code 1 with the database's text.
        database::TransactionGuard transacao;
        grava_faixa(id_criterio, faixa, tipo_exame, v);
        transacao.commit();
        return {};
    } catch (const std::exception& e) {
        return {1, QString::fromStdString(e.what())};
    }
}

int32_t cria_criterio_com_faixa(const QString& nome, uint8_t tipo_exame, const QString& faixa,
                                const valores_faixa& v, QString* erro)
{
    try {
        // The criterion and its first range are stored together, so that a failed range does not
        // leave a criterion without one. Returns the new key, or 0 on failure.
        database::TransactionGuard transacao;
        const qint64 id = proxima_chave(QStringLiteral("Criterio_Analise"), QStringLiteral("id_criterio_analise"));
        executa(QStringLiteral("INSERT INTO Criterio_Analise (id_criterio_analise, Nome, id_tipo_exame) "
                               "VALUES (?,?,?)"),
                {id, nome, tipo_exame});
        // Without a range text the criterion starts with the one range that covers all stimulus
        // levels, 010-130.
        grava_faixa(int32_t(id), faixa.isEmpty() ? kFaixaInteira : faixa, tipo_exame, v);
        transacao.commit();
        return int32_t(id);
    } catch (const std::exception& e) {
        if (erro)
            *erro = QString::fromStdString(e.what());
        return 0;
    }
}

void regra_latencia(QString& caixa)
{
    if (caixa.isEmpty())
        caixa = QStringLiteral("0");
    // The comparison uses the rounded value: 20.6 rounds to 21 and is replaced by 20, whereas 20.4
    // rounds to 20 and stays as typed.
    if (vb::RoundHalfEven(double(vb::CSng(caixa))) > 20)
        caixa = QStringLiteral("20");
}

void regra_tolerancia(valores_faixa& v, int k)
{
    // The tolerance passes through the same rule first, so an empty box is already "0" when it is
    // converted below.
    regra_latencia(v.tolerancia(k));
    // A window end that is already there is respected: the window is proposed only while the end
    // is empty, and its start is then overwritten too.
    if (!v.limite_final(k).isEmpty())
        return;
    const float lat = vb::CSng(v.latencia(k)), tol = vb::CSng(v.tolerancia(k));
    const float fim = lat + tol, ini = lat - tol;
    // The window is the latency plus and minus the tolerance, held at 20 and 0: 5.6 with 0.4 gives
    // 5.2 to 6.0.
    v.limite_final(k) = vb::RoundHalfEven(double(fim)) > 20 ? QStringLiteral("20") : corta_caixa(vb::CStr(fim));
    v.limite_inicio(k) = vb::RoundHalfEven(double(ini)) < 0 ? QStringLiteral("0") : corta_caixa(vb::CStr(ini));
}

// ---- Filling from another criterion -----------------------------------

QString faixa_mais_alta(int32_t id_criterio)
{
    try {
        QSqlQuery q = executa(QStringLiteral("SELECT FaixaEstimulo FROM Criterio_Analise_Dados "
                                             "WHERE id_criterio_analise=? ORDER BY FaixaEstimulo DESC LIMIT 1"),
                              {id_criterio});
        // Text order equals numeric order because each level has three digits: "080-100" sorts
        // above "070-079". No range and a failed query both give an empty text.
        return q.next() ? q.value(0).toString() : QString();
    } catch (const std::exception&) {
        return QString();
    }
}

int32_t id_do_criterio(const QString& nome)
{
    // Names compare without regard to case, and the lowest key wins if several match. Returns 0
    // when there is none; a failed query throws, unlike in faixa_mais_alta.
    QSqlQuery q = executa(QStringLiteral("SELECT id_criterio_analise FROM Criterio_Analise WHERE Nome=? COLLATE NOME_CI "
                                         "ORDER BY id_criterio_analise"),
                          {nome});
    return q.next() ? int32_t(q.value(0).toLongLong()) : 0;
}

QStringList nomes_padroes()
{
    QStringList nomes;
    // The standard names are found by position, as the first three keys of exam type 1, and not by
    // a mark on the row.
    QSqlQuery q = executa(QStringLiteral("SELECT Nome FROM Criterio_Analise WHERE id_tipo_exame=1 "
                                         "ORDER BY id_criterio_analise LIMIT 3"));
    while (q.next())
        nomes << q.value(0).toString();
    return nomes;
}

QString pergunta_preenchimento(const QString& nome_criterio, const QString& faixa_alta)
{
    return res(718) + QLatin1Char('\r') + QLatin1Char('[') + nome_criterio + QStringLiteral("]  ") + res(719) +
           QLatin1Char('[') + faixa_alta + QStringLiteral("].") + QLatin1Char('\r') + res(5545);
}

void calcula_janelas(valores_faixa& v)
{
    // Prepares rows 0..6 so that each box holds something the conversions below can read: a
    // missing latency sets its window to 0 as well, and an empty tolerance becomes 0. The eighth
    // row takes no part in the calculation.
    for (int k = 0; k < 7; ++k) {
        const QString lat = v.latencia(k).trimmed();
        if (lat.isEmpty() || v.latencia(k) == QLatin1String("0")) {
            v.latencia(k) = QStringLiteral("0");
            v.limite_inicio(k) = QStringLiteral("0");
            v.limite_final(k) = QStringLiteral("0");
        }
        if (v.tolerancia(k).trimmed().isEmpty())
            v.tolerancia(k) = QStringLiteral("0");
    }
    const auto num = [&](const QString& t) { return vb::CSng(t); };
    const auto escreve = [](float x) { return corta_caixa(vb::CStr(x)); };
    // p is the last row that has a wave and h is half the gap last found between two of them.
    int p = 0;
    float h = 0;
    // Neighbouring windows meet halfway between the end of one tolerance band and the start of the
    // next. With 1.6 +/- 0.2 and 2.8 +/- 0.2, U is 1.8 and L is 2.6, so h is 0.4 and both windows
    // meet at 2.2.
    for (int c = 1; c < 7; ++c) {
        const float U = num(v.latencia(p)) + num(v.tolerancia(p));
        const float L = num(v.latencia(c)) - num(v.tolerancia(c));
        // L is 0 for a row whose latency and tolerance are both 0. Such a row gets no window and p
        // stays, so the waves before and after it share the border between them.
        if (L != 0) {
            h = (L - U) / 2;
            v.limite_final(p) = escreve(U + h);
            // The first wave has no neighbour before it and borrows the gap after it: in the same
            // example its window starts at 1.6 - 0.2 - 0.4 = 1.0.
            if (p == 0)
                v.limite_inicio(0) = escreve(num(v.latencia(0)) - num(v.tolerancia(0)) - h);
            v.limite_inicio(c) = v.limite_final(p);
            p = c;
        } else {
            v.limite_inicio(c) = QStringLiteral("0");
            v.limite_final(c) = QStringLiteral("0");
        }
    }
    // The last wave has no neighbour after it, so the gap before it is used again: 2.8 + 0.2 + 0.4
    // closes the window at 3.4. With a single wave h is still 0 and the window ends at the
    // tolerance.
    v.limite_final(p) = escreve(num(v.latencia(p)) + num(v.tolerancia(p)) + h);
}

// ---- Criterion and range commands -------------------------------------

nome_verificado verifica_nome(const QString& nome, const QString& modo, int32_t id_criterio,
                              const QString& nome_mostrado)
{
    // The order of the checks decides the answer: an empty name, then an apostrophe, then a name
    // in use. For a rename (mode "A") the criterion's own row is left out of the first search, so
    // that its present name does not count as taken by another.
    if (nome.trimmed().isEmpty())
        return nome_verificado::vazio;
    if (nome.contains(QLatin1Char('\'')))
        return nome_verificado::apostrofo;
    // The name column compares through NOME_CI: case does not make a new name.
    const bool renomeia = modo == QLatin1String("A");
    const int32_t achou =
        renomeia ? gfun__existe_registro(QStringLiteral("qry_criterio_analise"),
                                         QStringLiteral("SELECT * FROM Criterio_Analise WHERE Nome=? COLLATE NOME_CI "
                                                        "AND id_criterio_analise<>?"),
                                         {nome, id_criterio})
                 : gfun__existe_registro(QStringLiteral("qry_criterio_analise"),
                                         QStringLiteral("SELECT * FROM Criterio_Analise WHERE Nome=? COLLATE NOME_CI"), {nome});
    if (achou == 1)
        return nome_verificado::existe;
    if (!renomeia)
        return nome_verificado::aceito;
    // Exactly the name shown means nothing to store. This has to come before the next search,
    // which would find the criterion's own row and answer that the name exists.
    if (nome == nome_mostrado)
        return nome_verificado::sem_alteracao;
    // No other criterion has the name at this point, so a hit here is the criterion itself under
    // different letter case, and such a rename is answered as existing.
    if (gfun__existe_registro(QStringLiteral("qry_criterio_analise"),
                              QStringLiteral("SELECT * FROM Criterio_Analise WHERE Nome=? COLLATE NOME_CI"), {nome}) == 1)
        return nome_verificado::existe;
    return nome_verificado::aceito;
}

QString mensagem_nome(nome_verificado r)
{
    switch (r) {
    case nome_verificado::apostrofo: return res(2065);
    case nome_verificado::existe: return res(2066);
    default: return QString();
    }
}

bool renomeia_criterio(int32_t id_criterio, const QString& nome, QString* erro)
{
    try {
        // A key without a row updates nothing and still returns true; only a failed statement,
        // such as a broken constraint, gives false.
        executa(QStringLiteral("UPDATE Criterio_Analise SET Nome=? WHERE id_criterio_analise=?"), {nome, id_criterio});
        return true;
    } catch (const std::exception& e) {
        if (erro) *erro = QString::fromStdString(e.what());
        return false;
    }
}

bool exclui_criterio(int32_t id_criterio, QString* erro)
{
    // Standard criteria are refused before the database is touched.
    if (criterio_padrao(id_criterio)) {
        if (erro) *erro = res(5544);
        return false;
    }
    try {
        database::TransactionGuard transacao;
        // Peak rows are found through the range rows, and those through the criterion, so the
        // deletes run from the innermost table outwards. In another order the subquery would find
        // no keys and the peak rows would be left behind.
        executa(QStringLiteral("DELETE FROM Criterio_Analise_Dados_Picos WHERE id_faixa IN "
                               "(SELECT id_faixa FROM Criterio_Analise_Dados WHERE id_criterio_analise=?)"),
                {id_criterio});
        executa(QStringLiteral("DELETE FROM Criterio_Analise_Dados WHERE id_criterio_analise=?"), {id_criterio});
        executa(QStringLiteral("DELETE FROM Criterio_Analise WHERE id_criterio_analise=?"), {id_criterio});
        transacao.commit();
        return true;
    } catch (const std::exception& e) {
        if (erro) *erro = QString::fromStdString(e.what());
        return false;
    }
}

int conta_faixas(int32_t id_criterio)
{
    // Throws on a failed query; exclui_faixa calls it inside its try block and reports the failure
    // from there.
    QSqlQuery q = executa(QStringLiteral("SELECT count(*) FROM Criterio_Analise_Dados WHERE id_criterio_analise=?"),
                          {id_criterio});
    return q.next() ? q.value(0).toInt() : 0;
}

bool exclui_faixa(int32_t id_criterio, const QString& faixa, bool* era_ultima, QString* erro)
{
    // Cleared at the start and set only after the commit, so the flag stays false on every
    // failure.
    if (era_ultima) *era_ultima = false;
    if (criterio_padrao(id_criterio)) {
        if (erro) *erro = res(5544);
        return false;
    }
    try {
        database::TransactionGuard transacao;
        // Counted before the deletes and in the same transaction. A count of 1 makes the criterion
        // row go as well, because a criterion is not kept without ranges.
        const bool ultima = conta_faixas(id_criterio) == 1;
        executa(QStringLiteral("DELETE FROM Criterio_Analise_Dados_Picos WHERE id_faixa IN "
                               "(SELECT id_faixa FROM Criterio_Analise_Dados WHERE id_criterio_analise=? "
                               "AND FaixaEstimulo=?)"),
                {id_criterio, faixa});
        executa(QStringLiteral("DELETE FROM Criterio_Analise_Dados WHERE id_criterio_analise=? AND FaixaEstimulo=?"),
                {id_criterio, faixa});
        // The criterion row goes last, after the rows that refer to it.
        if (ultima)
            executa(QStringLiteral("DELETE FROM Criterio_Analise WHERE id_criterio_analise=?"), {id_criterio});
        transacao.commit();
        if (era_ultima) *era_ultima = ultima;
        return true;
    } catch (const std::exception& e) {
        if (erro) *erro = QString::fromStdString(e.what());
        return false;
    }
}

faixa_nova verifica_faixa_nova(int32_t id_criterio, const QString& inicio, const QString& fim)
{
    faixa_nova r;
    const QString i = inicio.trimmed(), f = fim.trimmed();
    // Both levels are padded to three digits: 80 and 100 give "080-100". This form is what makes
    // the stored ranges sort by level and lets left(3) and right(3) take them apart below.
    const QString texto = (i.isEmpty() ? QString() : vb::Format(vb::Val(i), QStringLiteral("000"))) +
                          QLatin1Char('-') + (f.isEmpty() ? QString() : vb::Format(vb::Val(f), QStringLiteral("000")));
    // Seven characters means two levels of three digits. An empty side shortens the text, as in
    // "-100", and a four-digit level makes it too long.
    if (texto.trimmed().size() != 7) {
        r.mensagem = res(5526);
        return r;
    }
    const int s = int(vb::Val(i)), e = int(vb::Val(f));
    if (s < 10 || s > 130 || e < 10 || e > 130) {
        r.mensagem = res(6002);
        return r;
    }
    // A range of a single level, such as 080-080, is accepted.
    if (e < s) {
        r.mensagem = res(5528);
        return r;
    }
    QSqlQuery q = executa(QStringLiteral("SELECT FaixaEstimulo FROM Criterio_Analise_Dados "
                                         "WHERE id_criterio_analise=? ORDER BY id_faixa"),
                          {id_criterio});
    QStringList faixas;
    while (q.next())
        faixas << q.value(0).toString();
    // The text is filled in from here on, even if a later check refuses the range, so `aceita` and
    // not `faixa` tells the outcome.
    r.faixa = texto;
    // With no range stored, or only the full 010-130, there is nothing to collide with: the full
    // range overlaps every other and is not counted as an obstacle here or in the loop.
    if (faixas.isEmpty() || (faixas.size() == 1 && faixas.first() == kFaixaInteira)) {
        r.aceita = true;
        return r;
    }
    if (faixas.contains(texto)) {
        r.mensagem = res(31263);
        return r;
    }
    for (const QString& fx : faixas) {
        const int a = fx.left(3).toInt(), b = fx.right(3).toInt();
        if (fx == kFaixaInteira || (a == 10 && b == 130))
            continue;
        // As s <= e, this is the usual test for two ranges with a level in common, shared ends
        // included. Against 070-090, a new 090-110 is refused because of level 90, while 091-110
        // passes.
        const bool sobrepoe = s == a || s == b || e == a || e == b || ((s >= a || e >= a) && (s <= b || e <= b));
        if (sobrepoe) {
            r.mensagem = res(5527);
            return r;
        }
    }
    r.aceita = true;
    return r;
}

// ---- Tree ----------------------------------------------------------------

arvore carrega_arvore(int32_t id_criterio, const QString& faixa)
{
    // Without a range text the result is an empty tree that is not marked as filled. Otherwise it
    // is marked filled even when the range is missing or unreadable, and the label and message
    // tell what happened.
    arvore a;
    if (faixa.isEmpty())
        return a;
    a.preenchida = true;
    a.rotulo = QStringLiteral("?");
    const QString invalida = res(436) + QLatin1Char('\n') + res(437);
    try {
        QSqlQuery q = executa(QStringLiteral("SELECT * FROM Criterio_Analise_Dados WHERE id_criterio_analise=? "
                                             "AND FaixaEstimulo=? ORDER BY FaixaEstimulo"),
                              {id_criterio, faixa});
        // A range that is not found leaves the label "?" and a message, but does not set the error
        // code; that is kept for unreadable data.
        if (!q.next()) {
            a.mensagem = res(435);
            return a;
        }
        const qint64 id_faixa = q.value(QStringLiteral("id_faixa")).toLongLong();
        a.rotulo = QString::number(id_criterio);
        a.padrao = q.value(QStringLiteral("padrao")).toInt() != 0;
        const auto add = [&](const QString& pai, const QString& chave, const QString& texto, const QString& img) {
            a.nos.push_back({pai, chave, texto, img});
        };
        const QString pasta = QStringLiteral("key__pasta_fechada");
        add({}, "key__qualificacao", res(2450), pasta);
        const int sexo = q.value(QStringLiteral("id_sexo")).toInt();
        add("key__qualificacao", "key__qualificacao_sexo",
            sexo == 1 ? QStringLiteral("Sexo: Masculino.")
                      : sexo == 2 ? QStringLiteral("Sexo: Feminino.") : QStringLiteral("Sexo: ") + res(432),
            "key__sexo");
        const auto idade = [&](const QString& rotulo, double valor) {
            // 0 is how grava_faixa stores an age limit that was not set, so it is shown as text
            // and not as a number of years.
            if (valor == 0) return rotulo + res(432);
            return rotulo + vb::CStr(valor) + (valor == 1 ? QStringLiteral(" ano.") : QStringLiteral(" anos."));
        };
        add("key__qualificacao", "key__qualificacao_idade_minima",
            idade(QStringLiteral("Idade Mínima: "), q.value(QStringLiteral("idade_minima")).toDouble()),
            "key__idade_minima");
        add("key__qualificacao", "key__qualificacao_idade_maxima",
            idade(QStringLiteral("Idade Máxima: "), q.value(QStringLiteral("idade_maxima")).toDouble()),
            "key__idade_maxima");
        add({}, "key__propriedades", QStringLiteral("Propriedades do Estímulo:"), pasta);
        const QString tipo = q.value(QStringLiteral("Str_Tipo_Estimulo")).toString();
        add("key__propriedades", "key__propriedades_tipo",
            QStringLiteral("Tipo: ") + (tipo == QLatin1String("---") ? res(432) : tipo), "key__estimulo");
        if (tipo == QLatin1String("Tom"))
            add("key__propriedades", "key__propriedades_envoltoria",
                QStringLiteral("Envoltória: ") + q.value(QStringLiteral("Str_Tom_Envoltoria")).toString(),
                "key__estimulo");
        // Each stimulus type has its own polarity column. For any other type there is no column to
        // read and the node is left out.
        const char* coluna = tipo == QLatin1String("Click")      ? "Str_Click_Polaridade"
                             : tipo == QLatin1String("Trapezio") ? "Str_Trapezio_Polaridade"
                             : tipo == QLatin1String("Tom")      ? "Str_Tom_Polaridade"
                                                                 : nullptr;
        if (coluna)
            add("key__propriedades", "key__propriedades_forma",
                QStringLiteral("Polaridade: ") + q.value(QLatin1String(coluna)).toString(), "key__estimulo");
        add({}, "key__latencia", res(434), pasta);
        add({}, "key__amplitude", res(433), pasta);

        const linhas_picos linhas = picos_da_faixa(id_faixa);
        // Thrown so that it ends in the same handler as a database failure, which discards the
        // nodes added so far.
        if (linhas.size() != 6)
            throw platform::RuntimeError(0, invalida);
        const QString nd = res(5080);
        const auto fmt = [&](double x, const char* unidade) {
            return vb::Format(x, QStringLiteral("0.00")) + QString::fromUtf8(unidade);
        };
        // The rows carry eight peaks and the tree lists the first seven. The texts in t are
        // indexed by Tipo_dado, so t[5] and t[6] are the two ends of the search window.
        for (int k = 1; k <= 7; ++k) {
            std::array<QString, 7> t;
            for (const auto& [tipo_dado, picos] : linhas) {
                if (picos[size_t(k)].isNull())
                    throw platform::RuntimeError(94, invalida);
                const float x = picos[size_t(k)].toFloat();
                switch (tipo_dado) {
                case 1: case 3: case 5: case 6:
                    t[size_t(tipo_dado)] = x == 0 ? nd : fmt(x, "ms");
                    break;
                case 2:
                    t[2] = x == 0 ? nd : fmt(x, "µV");
                    break;
                case 4:
                    // A tolerance of 0 is a real value when the amplitude is given, so 0.30 is
                    // shown with +/- 0.00. Only when the amplitude is missing as well does it show
                    // as not available, which requires kind 2 to have been handled before kind 4.
                    t[4] = (x == 0 && t[2] == nd) ? nd : fmt(x, "µV");
                    break;
                default:
                    break;
                }
            }
            const QString n = QString::number(k);
            add("key__latencia", "key__latenciaa" + n,
                "Pico " + n + ": " + t[1] + " +/- " + t[3] + " [de " + t[5] + " a " + t[6] + "]", "key__latencia");
            add("key__amplitude", "key__amplitude" + n, "Pico " + n + ": " + t[2] + " +/- " + t[4],
                "key__amplitude");
        }
        return a;
    } catch (const std::exception&) {
        // A failure at any step gives code 1 and no nodes, so a half-built tree is not shown.
        a.codigo = 1;
        a.mensagem = invalida;
        a.nos = nos_vazios();
        return a;
    }
}

// ---- Example plot geometry -------------------------------------------------

double x_do_ponto(int k, int v)
{
    // 500 points spread over 498 units give a step of 0.996. Each slider step moves the curve by 2
    // units and position 25 is neutral: point 1 then lies at 100.996, and at 50.996 with the
    // slider at 0.
    const double passo = (598.0 - 100.0) / 500.0;
    return 100.0 + (40.0 * v / 20.0 - 50.0) + k * passo;
}

pontos segmentos_desenhados(int v)
{
    // The pair 1, 0 means no point at all: a loop from the first to the last then does not run.
    pontos r{1, 0};
    bool achou = false;
    for (int k = 1; k <= 499; ++k) {
        // Segment k joins points k and k+1 and is judged by its far end. With the slider at 0,
        // point 51 is the first at or beyond 100, so drawing starts with segment 50.
        const double x = x_do_ponto(k + 1, v);
        if (x >= 100 && x <= 898) {
            if (!achou) r.primeiro = k;
            achou = true;
            r.ultimo = k;
        }
    }
    if (!achou) r = {1, 0};
    return r;
}

pontos pontos_na_janela(double inicio_ms, double fim_ms, int v)
{
    pontos r{1, 0};
    bool achou = false;
    const double a = x_do_tempo(inicio_ms), b = x_do_tempo(fim_ms);
    for (int k = 1; k <= 500; ++k) {
        const double x = x_do_ponto(k, v);
        // The small margin keeps a point that lies exactly on a window edge from being lost to
        // rounding. As x grows with k, the hits form one unbroken run, so the first and last
        // describe it fully.
        if (x >= a - 1e-9 && x <= b + 1e-9) {
            if (!achou) r.primeiro = k;
            achou = true;
            r.ultimo = k;
        }
    }
    if (!achou) r = {1, 0};
    return r;
}

QString texto_tag(int pico)
{
    static const char* nomes[] = {"", "Pico I", "Pico II", "Pico III", "Pico IV", "Pico V", "Pico VI", "Pico VII"};
    // Only 1..7 have a name; 0 (no row) and 8 give an empty text, which also keeps the index
    // within the table.
    return (pico >= 1 && pico <= 7) ? QString::fromLatin1(nomes[pico]) : QString();
}

// Twenty slider steps make one unit, which x_do_ponto draws as 40 picture units: position 25 is
// shown as 1.25.
QString texto_deslocamento(int v) { return vb::Format(v / 20.0, QStringLiteral("#0.00")); }

} // namespace criterio
