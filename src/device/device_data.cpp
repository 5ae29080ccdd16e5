#include "device/device_data.h"

#include "config/typ_ini.h"
#include "platform/app_info.h"
#include "platform/codec_1252.h"
#include "platform/erro_gravacao.h"
#include "platform/error_box.h"
#include "platform/gravacao_conferida.h"
#include "platform/prompts.h"
#include "platform/vb_numbers.h"
#include "platform/string_table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <limits>

QString g_str_num_serie_modulo;
QString g_str_data_calibracao;
QString g_str_num_serie_tdh39_esq;
QString g_str_num_serie_tdh39_dir;
QString g_str_num_serie_eartone_esq;
QString g_str_num_serie_eartone_dir;
QString g_str_num_serie_b71;
QString g_str_fone_padrao;
std::array<std::array<QString, 4>, 7> g_mstr_offsets_amplificadores;
std::array<std::array<QString, 4>, 41> g_mstr_calibracao_fones;
std::array<std::array<bool, 2>, 41> g_mstr_calibracao_recusada;

const std::array<QString, 7> g_faixas_ganho = {
    QStringLiteral("10µV"),  QStringLiteral("20µV"),  QStringLiteral("50µV"), QStringLiteral("100µV"),
    QStringLiteral("200µV"), QStringLiteral("500µV"), QStringLiteral("1mV")};
const std::array<QString, 7> g_faixas_ganho_arquivo = {
    QStringLiteral("10uV"),  QStringLiteral("20uV"),  QStringLiteral("50uV"), QStringLiteral("100uV"),
    QStringLiteral("200uV"), QStringLiteral("500uV"), QStringLiteral("1mV")};
const std::array<QString, 3> g_fones_calibracao = {QStringLiteral("TDH-39"), QStringLiteral("E-A-RTONE"),
                                                   QStringLiteral("B-71")};
const std::array<QString, 10> g_sinais_calibracao = {
    QStringLiteral("250"),  QStringLiteral("500"),  QStringLiteral("1000"), QStringLiteral("2000"),
    QStringLiteral("3000"), QStringLiteral("4000"), QStringLiteral("6000"), QStringLiteral("8000"),
    QStringLiteral("click"), QStringLiteral("rbr")};
const std::array<FaixaAjuste, 3> g_faixas_ajuste = {FaixaAjuste{-15, 20}, FaixaAjuste{-15, 50}, FaixaAjuste{0, 60}};

namespace {

const QByteArray kChave = QByteArrayLiteral("QUENDRALI");

QByteArray mistura(QByteArray bytes)
{
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(bytes.at(i) ^ kChave.at(i % kChave.size()));
    return bytes;
}

// "Error <n> (<description>) in procedure <proc> of Módulo bas__22_DAT", OK only.
void erro_dat(const QString& procedimento, int numero, const QString& descricao)
{
    platform::MsgBox(platform::LoadResString(30535) + QString::number(numero) + QStringLiteral(" (") + descricao
                         + platform::LoadResString(30536) + procedimento
                         + platform::LoadResString(30538) + QStringLiteral("bas__22_DAT"),
                     platform::vbOKOnly, platform::app_title());
}

bool numero_inteiro(const QString& texto)
{
    static const QRegularExpression inteiro(QStringLiteral("^\\s*[-+]?\\d+\\s*$"));
    return inteiro.match(texto).hasMatch();
}

} // namespace

QString gfun_Encrypta(const QString& linha)
{
    return QString::fromLatin1(mistura(platform::to_cp1252(linha)).toBase64());
}

bool gfun_Decrypta(const QString& armazenada, QString& linha)
{
    const QString limpa = armazenada.trimmed();
    auto decodificado = QByteArray::fromBase64Encoding(limpa.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decodificado || (limpa.size() % 4) != 0)
        return false;
    linha = platform::from_cp1252(mistura(*decodificado));
    return true;
}

bool gsub_carrega_arquivo_dat(const QString& caminho, QStringList& linhas, QList<int>* ilegiveis)
{
    QFile f(caminho);
    if (!f.exists()) {
        erro_dat(QStringLiteral("gsub_carrega_arquivo_dat"), 53, QStringLiteral("File not found"));
        return false;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        erro_dat(QStringLiteral("gsub_carrega_arquivo_dat"), 75, QStringLiteral("Path/File access error"));
        return false;
    }
    QStringList lidas;
    QList<int> ruins;
    const QList<QByteArray> brutas = f.readAll().split('\n');
    for (int i = 0; i < brutas.size(); ++i) {
        QByteArray bruta = brutas.at(i);
        if (bruta.endsWith('\r'))
            bruta.chop(1);
        // The text after the last line end is no line of its own.
        if (i == brutas.size() - 1 && bruta.isEmpty() && i > 0)
            break;
        QString linha;
        if (bruta.trimmed().isEmpty())
            linha.clear();
        else if (!gfun_Decrypta(QString::fromLatin1(bruta), linha)) {
            linha.clear();
            ruins << lidas.size();
        }
        lidas << linha;
    }
    linhas = lidas;
    if (ilegiveis)
        *ilegiveis = ruins;
    return true;
}

DadosDispositivo dados_dispositivo_atuais()
{
    DadosDispositivo d;
    d.num_serie_modulo = g_str_num_serie_modulo;
    d.data_calibracao = g_str_data_calibracao;
    d.num_serie_tdh39_esq = g_str_num_serie_tdh39_esq;
    d.num_serie_tdh39_dir = g_str_num_serie_tdh39_dir;
    d.num_serie_eartone_esq = g_str_num_serie_eartone_esq;
    d.num_serie_eartone_dir = g_str_num_serie_eartone_dir;
    d.num_serie_b71 = g_str_num_serie_b71;
    d.fone_padrao = g_str_fone_padrao;
    d.offsets = g_mstr_offsets_amplificadores;
    d.calibracao = g_mstr_calibracao_fones;
    d.calibracao_recusada = g_mstr_calibracao_recusada;
    return d;
}

void define_dados_dispositivo(const DadosDispositivo& d)
{
    g_str_num_serie_modulo = d.num_serie_modulo;
    g_str_data_calibracao = d.data_calibracao;
    g_str_num_serie_tdh39_esq = d.num_serie_tdh39_esq;
    g_str_num_serie_tdh39_dir = d.num_serie_tdh39_dir;
    g_str_num_serie_eartone_esq = d.num_serie_eartone_esq;
    g_str_num_serie_eartone_dir = d.num_serie_eartone_dir;
    g_str_num_serie_b71 = d.num_serie_b71;
    g_str_fone_padrao = d.fone_padrao;
    g_mstr_offsets_amplificadores = d.offsets;
    g_mstr_calibracao_fones = d.calibracao;
    g_mstr_calibracao_recusada = d.calibracao_recusada;
}

bool ajuste_na_faixa(size_t fone, const QString& texto)
{
    if (fone >= g_faixas_ajuste.size() || !numero_inteiro(texto))
        return false;
    bool ok = false;
    const qlonglong v = texto.trimmed().toLongLong(&ok);
    return ok && v >= g_faixas_ajuste[fone].minimo && v <= g_faixas_ajuste[fone].maximo;
}

namespace {
QString nome_sinal(size_t sinal)
{
    const QString& s = g_sinais_calibracao.at(sinal);
    return s == QLatin1String("click") ? platform::LoadResString(416)
           : s == QLatin1String("rbr") ? platform::LoadResString(18076)
                                       : s + QStringLiteral(" Hz");
}
} // namespace

QString nome_ajuste(size_t fone, size_t sinal, int lado)
{
    QString nome = g_fones_calibracao.at(fone) + QStringLiteral(", ") + nome_sinal(sinal);
    if (lado >= 0)
        nome += QStringLiteral(", ") + platform::LoadResString(lado == 0 ? 9661 : 9662);
    return nome;
}

QString motivo_ajuste_recusado(size_t fone, size_t sinal, int lado, const QString& texto)
{
    if (ajuste_na_faixa(fone, texto))
        return {};
    const QString nome = nome_ajuste(fone, sinal, lado);
    if (!numero_inteiro(texto))
        return platform::LoadResString(9741).arg(nome, texto);
    const FaixaAjuste& f = g_faixas_ajuste.at(fone);
    return platform::LoadResString(9740).arg(nome, texto.trimmed()).arg(f.minimo).arg(f.maximo);
}

QString descricao_calibracao_recusada(size_t linha, int lado)
{
    const size_t fone = linha / 10;
    const bool b71 = g_fones_calibracao.at(fone) == QLatin1String("B-71");
    const auto& row = g_mstr_calibracao_fones.at(linha);
    // The reader leaves both values empty where no line of the file set them.
    if (row[2].isEmpty() && row[3].isEmpty())
        return platform::LoadResString(9747).arg(nome_ajuste(fone, linha % 10, b71 ? -1 : lado));
    return motivo_ajuste_recusado(fone, linha % 10, b71 ? -1 : lado, row.at(static_cast<size_t>(2 + lado)));
}

bool offset_convertivel(const QString& texto)
{
    if (!vb::IsNumeric(texto))
        return false;
    try {
        vb::CSng(texto);
        return true;
    } catch (const platform::RuntimeError&) {
        return false;
    }
}

void aplica_linhas_dat(const QStringList& linhas, DadosDispositivo& d, QStringList* rejeitadas,
                       const QList<int>& ilegiveis, QStringList* ajustes_recusados)
{
    auto rejeita = [&](int indice, const QString& motivo) {
        if (rejeitadas)
            rejeitadas->append(platform::LoadResString(30685).arg(indice + 1).arg(motivo));
    };
    // The calibration rows a valid line of this file set.
    std::array<bool, 10 * g_fones_calibracao.size()> definida{};
    for (int i = 0; i < linhas.size(); ++i) {
        if (ilegiveis.contains(i)) {
            rejeita(i, platform::LoadResString(30783));
            continue;
        }
        const QString& linha = linhas.at(i);
        // The writer never leaves a line empty: one that is (an empty file
        // included) is a damaged file, and the operator must hear of it.
        if (linha.trimmed().isEmpty()) {
            rejeita(i, platform::LoadResString(30784));
            continue;
        }
        const QStringList c = linha.split(QLatin1Char(';'));
        const QString tipo = c.at(0);
        auto campos_minimos = [&](int n) {
            if (c.size() >= n)
                return true;
            rejeita(i, platform::LoadResString(30785).arg(tipo));
            return false;
        };
        if (tipo == QLatin1String("0")) {
            if (campos_minimos(3)) {
                d.num_serie_modulo = c.at(1);
                d.data_calibracao = c.at(2);
            }
        } else if (tipo == QLatin1String("3")) {
            if (campos_minimos(3)) {
                d.num_serie_tdh39_esq = c.at(1);
                d.num_serie_tdh39_dir = c.at(2);
            }
        } else if (tipo == QLatin1String("4")) {
            if (campos_minimos(3)) {
                d.num_serie_eartone_esq = c.at(1);
                d.num_serie_eartone_dir = c.at(2);
            }
        } else if (tipo == QLatin1String("5")) {
            if (campos_minimos(2))
                d.num_serie_b71 = c.at(1);
        } else if (tipo == QLatin1String("9")) {
            if (campos_minimos(3))
                d.fone_padrao = c.at(2);
        } else if (tipo == QLatin1String("6")) {
            if (!campos_minimos(4))
                continue;
            const auto it = std::find(g_faixas_ganho_arquivo.begin(), g_faixas_ganho_arquivo.end(), c.at(1));
            if (it == g_faixas_ganho_arquivo.end())
                continue;
            if (!vb::IsNumeric(c.at(2)) || !vb::IsNumeric(c.at(3))) {
                rejeita(i, platform::LoadResString(30786));
                continue;
            }
            if (!offset_convertivel(c.at(2)) || !offset_convertivel(c.at(3))) {
                rejeita(i, platform::LoadResString(31363));
                continue;
            }
            const auto r = static_cast<size_t>(it - g_faixas_ganho_arquivo.begin());
            d.offsets[r] = {g_faixas_ganho[r], c.at(2), c.at(3), d.offsets[r][3]};
        } else if (tipo == QLatin1String("7")) {
            if (!campos_minimos(4))
                continue;
            const auto f = std::find(g_fones_calibracao.begin(), g_fones_calibracao.end(), c.at(1));
            const auto s = std::find(g_sinais_calibracao.begin(), g_sinais_calibracao.end(), c.at(2));
            if (f == g_fones_calibracao.end() || s == g_sinais_calibracao.end())
                continue;
            const bool b71 = *f == QLatin1String("B-71");
            if (!b71 && !campos_minimos(5))
                continue;
            const QString esq = c.at(3);
            const QString dir = b71 ? c.at(3) : c.at(4);
            const auto fone = static_cast<size_t>(f - g_fones_calibracao.begin());
            const auto sinal = static_cast<size_t>(s - g_sinais_calibracao.begin());
            const size_t row = 10 * fone + sinal;
            d.calibracao[row] = {*f, *s, esq, dir};
            definida[row] = true;
            // A value the calibration could not have produced sets the
            // stimulus far from the level shown: its side is refused, never
            // played uncorrected nor with an older value.
            for (int lado = 0; lado < 2; ++lado) {
                const QString motivo = motivo_ajuste_recusado(fone, sinal, b71 ? -1 : lado, lado == 0 ? esq : dir);
                d.calibracao_recusada[row][static_cast<size_t>(lado)] = !motivo.isEmpty();
                if (!motivo.isEmpty() && (lado == 0 || !b71)) {
                    const QString texto = platform::LoadResString(30685).arg(i + 1).arg(motivo);
                    if (QStringList* destino = ajustes_recusados ? ajustes_recusados : rejeitadas)
                        destino->append(texto);
                }
            }
        }
        // Other types (the version line among them) carry nothing to load.
    }
    // A row that no valid line set (its line damaged, short or gone) has no
    // correction: played, its stimulus would sound at the shown level plus
    // the calibration it lacks. It is refused on both sides as a value out
    // of range is, named once per transducer with the signals it lacks.
    for (size_t fone = 0; fone < g_fones_calibracao.size(); ++fone) {
        QStringList sinais;
        for (size_t sinal = 0; sinal < g_sinais_calibracao.size(); ++sinal) {
            const size_t row = 10 * fone + sinal;
            if (definida[row])
                continue;
            d.calibracao[row] = {g_fones_calibracao[fone], g_sinais_calibracao[sinal], QString(), QString()};
            d.calibracao_recusada[row] = {true, true};
            sinais << nome_sinal(sinal);
        }
        if (sinais.isEmpty())
            continue;
        const QString texto = platform::LoadResString(9746).arg(g_fones_calibracao[fone], sinais.join(QStringLiteral(", ")));
        if (QStringList* destino = ajustes_recusados ? ajustes_recusados : rejeitadas)
            destino->append(texto);
    }
}

bool gsub__carrega_informacoes_do_dat(const QString& caminho)
{
    QStringList linhas;
    QList<int> ilegiveis;
    if (!gsub_carrega_arquivo_dat(caminho, linhas, &ilegiveis))
        return false;
    DadosDispositivo dados = dados_dispositivo_atuais();
    QStringList rejeitadas, ajustes_recusados;
    aplica_linhas_dat(linhas, dados, &rejeitadas, ilegiveis, &ajustes_recusados);
    define_dados_dispositivo(dados);
    if (!g_str_fone_padrao.isEmpty())
        gsub__define_fone_padrao_fabrica(g_str_fone_padrao);
    if (!ajustes_recusados.isEmpty()) {
        const QString quebra = QStringLiteral("\r\n");
        platform::MsgBox(platform::LoadResString(9742).arg(QDir::toNativeSeparators(caminho)) + quebra
                             + ajustes_recusados.join(quebra) + quebra + quebra + platform::LoadResString(9743),
                         platform::vbExclamation | platform::vbOKOnly, platform::app_title());
    }
    if (!rejeitadas.isEmpty())
        erro_dat(QStringLiteral("gsub__carrega_informacoes_do_dat"), 13,
                 platform::LoadResString(30788) + rejeitadas.join(QStringLiteral("; ")));
    return true;
}

int gfun__grava_informacoes_do_dat(const QString& caminho)
{
    QStringList linhas;
    linhas << QStringLiteral("-1;2.2");
    linhas << QStringLiteral("0;") + g_str_num_serie_modulo + QLatin1Char(';') + g_str_data_calibracao;
    linhas << QStringLiteral("3;") + g_str_num_serie_tdh39_esq + QLatin1Char(';') + g_str_num_serie_tdh39_dir;
    linhas << QStringLiteral("4;") + g_str_num_serie_eartone_esq + QLatin1Char(';') + g_str_num_serie_eartone_dir;
    linhas << QStringLiteral("5;") + g_str_num_serie_b71;
    for (const auto& row : g_mstr_offsets_amplificadores) {
        QString faixa = row[0];
        faixa.replace(QStringLiteral("µ"), QStringLiteral("u"));
        linhas << QStringLiteral("6;") + faixa + QLatin1Char(';') + row[1] + QLatin1Char(';') + row[2];
    }
    for (size_t r = 0; r < 30; ++r) {
        const auto& row = g_mstr_calibracao_fones[r];
        linhas << QStringLiteral("7;") + row[0] + QLatin1Char(';') + row[1] + QLatin1Char(';') + row[2]
                      + QLatin1Char(';') + row[3];
    }
    linhas << QStringLiteral("9;") + FONE_PADRAO + QLatin1Char(';') + g_str_fone_padrao;

    QByteArray conteudo;
    for (const QString& linha : std::as_const(linhas))
        conteudo += gfun_Encrypta(linha).toLatin1() + "\r\n";
    // The file holds the module's calibration: it is replaced only when the
    // drive took all of it, and the earlier one stays otherwise.
    platform::FalhaGravacao falha;
    if (!platform::grava_arquivo_conferido(caminho, conteudo, falha)) {
        const platform::ErroGravacao erro = platform::erro_gravacao(falha.numero);
        platform::gsub__erro_padrao(QStringLiteral("gfun__grava_informacoes_do_dat"), QStringLiteral("bas__22_DAT"),
                                    erro.numero, erro.descricao, true);
        return 1;
    }
    return 0;
}

float gfun__retorna_offset(const QString& faixa, uint8_t coluna)
{
    for (const auto& row : g_mstr_offsets_amplificadores) {
        if (row[0] != faixa || faixa.isEmpty())
            continue;
        try {
            if (coluna > 3)
                throw platform::RuntimeError(9, QStringLiteral("Subscript out of range"));
            return vb::CSng(row[coluna]);
        } catch (const platform::RuntimeError& e) {
            erro_dat(QStringLiteral("gfun__retorna_offset"), e.number, e.description());
            return 0;
        }
    }
    return 0;
}

namespace {

// The device data files of that name in the folder, whatever the case of
// their names (a delivered file written on Windows may come as
// QUORVELNUM.DAT or Quorvelnum.dat), the latest modified first: a
// recalibration copied in beside an earlier file of another case is the
// newer one, whichever name sorts first. Equal times keep name order.
QStringList arquivos_dat_na_pasta(const QDir& pasta, const QString& nome)
{
    QFileInfoList achados;
    for (const QFileInfo& fi : pasta.entryInfoList({nome}, QDir::Files, QDir::Name))
        if (fi.fileName().compare(nome, Qt::CaseInsensitive) == 0)
            achados << fi;
    std::stable_sort(achados.begin(), achados.end(), [](const QFileInfo& a, const QFileInfo& b) {
        return a.lastModified() > b.lastModified();
    });
    QStringList caminhos;
    for (const QFileInfo& fi : std::as_const(achados))
        caminhos << pasta.filePath(fi.fileName());
    return caminhos;
}

} // namespace

EscolhaArquivoDat gfun__escolha_arquivo_dat(const QString& pasta_programa)
{
    const QDir pasta(pasta_programa);
    for (const QString& nome : {ARQUIVO_DAT_ENTREGUE, ARQUIVO_DAT}) {
        QStringList achados = arquivos_dat_na_pasta(pasta, nome);
        if (achados.isEmpty())
            continue;
        EscolhaArquivoDat escolha;
        escolha.lido = achados.takeFirst();
        escolha.preteridos = achados;
        return escolha;
    }
    return {pasta.filePath(ARQUIVO_DAT_ENTREGUE), {}};
}

QString gfun__arquivo_dat_lido(const QString& pasta_programa)
{
    return gfun__escolha_arquivo_dat(pasta_programa).lido;
}

namespace {

bool e_arquivo_entregue(const QString& caminho)
{
    return QFileInfo(caminho).fileName().compare(ARQUIVO_DAT_ENTREGUE, Qt::CaseInsensitive) == 0;
}

// A device data file the program can read: it opens and reads whole, and
// at least one of its lines restores to a line of the file's form (a line
// type and its fields). Anything else under that name (a copy broken off,
// an unreadable file, some other file) is not taken for device data: it
// neither replaces the file before it nor is deleted in favour of another.
bool arquivo_dat_legivel(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> brutas = f.readAll().split('\n');
    if (f.error() != QFileDevice::NoError)
        return false;
    for (const QByteArray& bruta : brutas) {
        QString linha;
        if (!bruta.trimmed().isEmpty() && gfun_Decrypta(QString::fromLatin1(bruta), linha)
            && linha.contains(QLatin1Char(';')) && numero_inteiro(linha.section(QLatin1Char(';'), 0, 0)))
            return true;
    }
    return false;
}

QString quando_modificado(const QString& caminho)
{
    return QFileInfo(caminho).lastModified().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

// "<name>, modificado em <date>", as every warning of this start names a file.
QString nome_e_data(const QString& caminho)
{
    return platform::LoadResString(9758).arg(QFileInfo(caminho).fileName(), quando_modificado(caminho));
}

// Files of one name in several letter cases are copies of different
// calibrations: the operator learns which one the program runs on, so
// that an older one left beside a recalibration is removed.
QString aviso_nomes_repetidos(const QString& pasta_programa, const EscolhaArquivoDat& escolha)
{
    const QString quebra = QStringLiteral("\r\n");
    const QString& lido = escolha.lido;
    QString texto = platform::LoadResString(9757).arg(e_arquivo_entregue(lido) ? ARQUIVO_DAT_ENTREGUE : ARQUIVO_DAT,
                                                      QDir::toNativeSeparators(pasta_programa));
    for (const QString& f : QStringList{lido} + escolha.preteridos)
        texto += quebra + nome_e_data(f);
    return texto + quebra + quebra + platform::LoadResString(9759).arg(QFileInfo(lido).fileName());
}

// A delivered file the program can read replaces the file the program read
// before, whatever the letter case of its name: every Quorvel.dat of the
// folder goes, so that none of them is read again in place of the delivery.
// One that cannot be read is not known to be device data and stays, as
// does one the system refuses to delete; a delivered file that cannot be
// read replaces nothing. The operator is told what went and what stayed
// whenever it is more than the one file; empty when there is nothing to say.
QString substitui_arquivo_dat(const QString& pasta_programa, const QString& entregue)
{
    const QStringList atuais = arquivos_dat_na_pasta(QDir(pasta_programa), ARQUIVO_DAT);
    if (atuais.isEmpty())
        return {};
    const QString quebra = QStringLiteral("\r\n");
    const QString pasta = QDir::toNativeSeparators(pasta_programa);
    const QString nome_entregue = QFileInfo(entregue).fileName();
    if (!arquivo_dat_legivel(entregue)) {
        QString texto = platform::LoadResString(9776).arg(nome_entregue, quando_modificado(entregue), ARQUIVO_DAT, pasta);
        for (const QString& f : atuais)
            texto += quebra + nome_e_data(f);
        return texto;
    }
    QStringList linhas;
    bool ficou = false;
    for (const QString& f : atuais) {
        // Named before it goes: a deleted file has no date to show.
        const QString nomeado = nome_e_data(f);
        QString motivo;
        QFile arquivo(f);
        if (!arquivo_dat_legivel(f))
            motivo = platform::LoadResString(9773);
        else if (!arquivo.remove())
            motivo = platform::LoadResString(9774).arg(arquivo.errorString());
        if (motivo.isEmpty())
            linhas << platform::LoadResString(9771).arg(nomeado);
        else
            linhas << platform::LoadResString(9772).arg(nomeado, motivo);
        ficou = ficou || !motivo.isEmpty();
    }
    if (atuais.size() == 1 && !ficou)
        return {};
    QString texto = platform::LoadResString(9770).arg(nome_entregue, quando_modificado(entregue), ARQUIVO_DAT, pasta);
    for (const QString& l : std::as_const(linhas))
        texto += quebra + l;
    if (ficou)
        texto += quebra + quebra + platform::LoadResString(9775).arg(nome_entregue);
    return texto;
}

} // namespace

QString gfun__arquivo_dat_inicializacao(const QString& pasta_programa)
{
    const EscolhaArquivoDat escolha = gfun__escolha_arquivo_dat(pasta_programa);
    QStringList avisos;
    if (!escolha.preteridos.isEmpty())
        avisos << aviso_nomes_repetidos(pasta_programa, escolha);
    if (e_arquivo_entregue(escolha.lido)) {
        const QString substituicao = substitui_arquivo_dat(pasta_programa, escolha.lido);
        if (!substituicao.isEmpty())
            avisos << substituicao;
    }
    // One warning for the whole choice, before the reader says anything of
    // the file it reads.
    if (!avisos.isEmpty())
        platform::MsgBox(avisos.join(QStringLiteral("\r\n\r\n")), platform::vbExclamation | platform::vbOKOnly,
                         platform::app_title());
    return escolha.lido;
}
