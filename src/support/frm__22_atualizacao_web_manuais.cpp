/*
 * Replaces the two manuals in the data folder from a downloaded archive, in two chained transfers.
 * The completion of the version file checks that the server's version and the one in the database
 * can be read, then starts the archive; which of them is higher plays no part. The completion of
 * the archive calls descompactar_manuais, which judges the entries, unpacks the pair into a
 * temporary folder and then swaps it in. fstr_versao_servidor carries the version from the first
 * handler to the second, which stores it in the database after both manuals are found in place.
 */
#include "support/frm__22_atualizacao_web_manuais.h"

#include "config/typ_ini.h"
#include "database/database.h"
#include "database/recordset.h"
#include "maintenance/destino_copia.h"
#include "maintenance/zip_mensagens.h"
#include "platform/error_box.h"
#include "platform/prompts.h"
#include "platform/simple_error.h"
#include "platform/string_table.h"
#include "platform/zip_archive.h"
#include "support/atualizacao.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace support;

namespace {
const QString k_janela = QStringLiteral("frm__22_atualizacao_web_manuais");
const QString k_versao_local = QStringLiteral("versao_manuais.txt");
const QString k_arquivo_local = QStringLiteral("update_manuais.zip");
} // namespace

namespace support {
namespace {
// The manual an entry stands for, by the file name at the end of its
// stored name ("" for any other entry). The entry's path is the zip
// layer's to judge: a manual named under a path that leads out of the
// folder is refused there, and the update with it.
QString manual_da_entrada(const QString& nome)
{
    // Archives may store either kind of slash, so both are brought to one before the last part is
    // cut: "a\b/c.pdf" gives "c.pdf". A name ending in a slash gives an empty text and matches
    // neither manual.
    QString base = nome;
    base.replace(QLatin1Char('\\'), QLatin1Char('/'));
    base = base.section(QLatin1Char('/'), -1);
    // Letter case is ignored in the match, but the constant is returned, so the file written gets
    // the program's own spelling and not the archive's.
    for (const QString& m : {MANUAL_SOFTWARE, MANUAL_HARDWARE})
        if (base.compare(m, Qt::CaseInsensitive) == 0)
            return m;
    return QString();
}

quint64 mb_para_bytes(double mb) { return mb <= 0 ? 0 : quint64(mb * 1024.0 * 1024.0); }
// Rounds up to whole MB, so a size shown to the operator is not understated: 1048576 bytes give
// "1", and one byte more gives "2".
QString em_mb(quint64 bytes) { return QString::number((bytes + (quint64(1) << 20) - 1) >> 20); }
} // namespace

bool descompactar_manuais(const QString& arquivo, const QString& pasta, QString* motivo)
{
    const auto recusa = [motivo](const QString& texto) {
        if (motivo)
            *motivo = texto;
        return false;
    };
    // Only the two manuals leave the archive, and only when both do: they
    // are unpacked beside the folder first, and the old ones are replaced
    // once the new pair is whole. Nothing else in the archive (a database,
    // a logo, a program) is ever written.
    platform::ZipExtractor zip;
    zip.ZIPFile = arquivo;
    zip.limite_entrada = kLimiteManual;
    zip.limite_total = 2 * kLimiteManual;
    zip.on_message = [](platform::ZipMessage& m) { maintenance::responder_descompactador(m); };
    if (!zip.contar())
        return recusa(platform::LoadResString(9560));
    // What is to be written is known before anything is: the manuals'
    // entries, their declared sizes against the cap and the free space.
    struct Entrada { int indice; QString manual; quint64 tamanho; };
    std::vector<Entrada> entradas;
    quint64 total = 0;
    quint64 declarado = 0;
    for (int i = 0; i < zip.ReturnCount; ++i) {
        zip.UnZIPIndex = i;
        platform::ZipEntryInfo info;
        if (!zip.informar(info))
            return recusa(platform::LoadResString(9560));
        // The zip layer holds the whole archive to its cap, manual or not.
        declarado += info.tamanho;
        if (declarado > zip.limite_total)
            return recusa(platform::LoadResString(9562).arg(em_mb(kLimiteManual)));
        const QString manual = info.pasta ? QString() : manual_da_entrada(info.zi_FileName);
        // The first entry found for a manual is the one used. Later ones of the same name are
        // skipped, though their size has already been counted in declarado.
        if (manual.isEmpty() || std::any_of(entradas.begin(), entradas.end(),
                                            [&](const Entrada& e) { return e.manual == manual; }))
            continue;
        // The total test alone is not enough: a manual of 1.5 times kLimiteManual beside one of
        // 0.2 times stays under the total of two, and is refused here.
        if (info.tamanho > kLimiteManual)
            return recusa(platform::LoadResString(9562).arg(em_mb(kLimiteManual)));
        entradas.push_back({i, manual, info.tamanho});
        total += info.tamanho;
    }
    // Repeated names were skipped above, so two entries mean one of each manual.
    if (entradas.size() != 2)
        return recusa(platform::LoadResString(9561));
    // The old pair keeps its space while the new one is unpacked, so the new sizes must fit in
    // what is free now, with kReservaManuais on top. Nothing has been written yet, and a refusal
    // up to here leaves the folder as it was.
    const quint64 livre = mb_para_bytes(maintenance::ambiente_disco().espaco_livre_mb(pasta));
    if (livre < total + kReservaManuais)
        return recusa(platform::LoadResString(9563).arg(em_mb(total + kReservaManuais)));

    // Made inside the target folder, so the final renames stay within one file system.
    // QTemporaryDir deletes itself and its contents at the end of the scope, so a refusal from
    // here on also clears what was unpacked.
    QTemporaryDir preparo(QDir(pasta).filePath(QStringLiteral("TEMP_manuais_XXXXXX")));
    if (!preparo.isValid())
        return recusa(platform::LoadResString(9565));
    zip.Destination = preparo.path();
    for (const Entrada& e : entradas) {
        zip.UnZIPIndex = e.indice;
        platform::ZipEntryInfo info;
        if (!zip.informar(info))
            return recusa(platform::LoadResString(9560));
        if (!zip.extrair()) {
            // info was read before the extraction, so the reason can be told apart: a link or a
            // name the zip layer rejects gets its own text, other failures the general one.
            if (info.ligacao || !platform::zip_nome_seguro(info.zi_FileName))
                return recusa(platform::LoadResString(9564));
            return recusa(platform::LoadResString(9560));
        }
        const QString destino = preparo.filePath(e.manual);
        // An entry stored in a subfolder or in other letter case may come out under another path.
        // It is moved to the fixed name, where the swap below looks for it.
        if (zip.extraido() != destino && !QFile::rename(zip.extraido(), destino))
            return recusa(platform::LoadResString(9565));
    }
    for (const Entrada& e : entradas) {
        const QString final = QDir(pasta).filePath(e.manual);
        // On POSIX systems std::rename replaces an existing file in one step, where QFile::rename
        // would fail because the old manual is there.
        if (std::rename(QFile::encodeName(preparo.filePath(e.manual)).constData(),
                        QFile::encodeName(final).constData()) != 0)
            return recusa(platform::LoadResString(9565));
    }
    return true;
}
} // namespace support

frm__22_atualizacao_web_manuais::frm__22_atualizacao_web_manuais(QWidget* parent) : janela_download(k_janela, parent)
{
    setWindowTitle(QStringLiteral("Atualização de manuais"));
    habilitar_iniciar_em_erro_ = true;
    pgb__download->setValue(0);
    auto criar = [this](const QString& remoto) {
        auto* obj = new cls__winsock(this);
        aponta_servidor_atualizacao(*obj, remoto, pasta_dados());
        return obj;
    };
    obj__Download_versao = criar(ARQUIVO_VERSAO_MANUAIS);
    obj__Download_sistema = criar(ARQUIVO_MANUAIS);
    ligar_familia(obj__Download_versao, QStringLiteral("obj__Download_versao"),
                  platform::LoadResString(30574));
    ligar_familia(obj__Download_sistema, QStringLiteral("obj__Download_sistema"),
                  platform::LoadResString(30575));
    connect(obj__Download_versao, &cls__winsock::DownloadCompleted, this,
            &frm__22_atualizacao_web_manuais::obj__Download_versao_DownloadCompleted);
    connect(obj__Download_sistema, &cls__winsock::DownloadCompleted, this,
            &frm__22_atualizacao_web_manuais::obj__Download_sistema_DownloadCompleted);
    connect(cmd_iniciar, &QPushButton::clicked, this, &frm__22_atualizacao_web_manuais::cmd_iniciar_Click);
    connect(cmd_Cancelar, &QPushButton::clicked, this, &frm__22_atualizacao_web_manuais::cmd_cancelar_Click);
}

frm__22_atualizacao_web_manuais::~frm__22_atualizacao_web_manuais()
{
    delete obj__Download_versao;
    delete obj__Download_sistema;
}

QString frm__22_atualizacao_web_manuais::pasta_dados() const { return g_ini.str_path_banco_dados; }

void frm__22_atualizacao_web_manuais::cmd_iniciar_Click()
{
    try {
        cmd_iniciar->setEnabled(false);
        pgb__download->setValue(0);
        g_boo_download_iniciado = false;
        tmr_conexao->start();
        cmd_Cancelar->setEnabled(true);
        QFile::remove(pasta_dados() + QLatin1Char('/') + k_versao_local);
        obj__Download_versao->StartDownload();
    } catch (const std::exception& e) {
        cmd_iniciar->setEnabled(true);
        platform::gsub__erro_padrao(QStringLiteral("cmd_iniciar_Click"), k_janela, e);
    }
}

void frm__22_atualizacao_web_manuais::cmd_cancelar_Click()
{
    tmr_conexao->stop();
    pgb__download->setValue(0);
    cmd_Cancelar->setEnabled(false);
    obj__Download_versao->Cancel();
    obj__Download_sistema->Cancel();
    cmd_iniciar->setEnabled(true);
    reject();
}

void frm__22_atualizacao_web_manuais::obj__Download_versao_DownloadCompleted()
{
    try {
        QString armazenada;
        const QString slot = QStringLiteral("qry_tabela");
        if (gfun__Abre_Tabela(slot, QStringLiteral("select versao_manuais from informacoes_gerais"), {},
                              QStringLiteral("versao_manuais")) == 0) {
            database::Recordset& rs = database::recordset(slot);
            // The comma expression runs move_first() only when there is a record, and then tests
            // the field on that first row. No row and a null version end the same way.
            if (rs.record_count() <= 0 || (rs.move_first(), rs.is_null(QStringLiteral("versao_manuais")))) {
                // The catch below does not close the slot, so it is closed before the throw.
                gsub__fecha_tabela(slot);
                throw platform::RuntimeError(94, QStringLiteral("Invalid use of Null"));
            }
            armazenada = rs.text(QStringLiteral("versao_manuais")).trimmed();
        }
        gsub__fecha_tabela(slot);
        sub__mensagem(platform::LoadResString(30576));
        tmr_conexao->stop();
        pgb__download->setValue(0);
        obj__Download_versao->Cancel();
        const QString local = pasta_dados() + QLatin1Char('/') + k_versao_local;
        if (const auto texto = ler_arquivo_versao(local)) {
            fstr_versao_servidor = *texto;
            QFile::remove(local);
        }
        // Both versions must read as versions (the comparison digits throw
        // for fewer than three parts or parts that are no numbers).
        digitos_versao(fstr_versao_servidor);
        // Both results are dropped, as the calls serve as checks. When the query did not open,
        // armazenada is still empty, and this call throws before the archive is asked for.
        digitos_versao(armazenada);
        g_boo_download_iniciado = false;
        tmr_conexao->start();
        obj__Download_sistema->StartDownload();
    } catch (const std::exception& e) {
        cmd_iniciar->setEnabled(true);
        platform::gsub__erro_padrao(QStringLiteral("obj__Download_versao_DownloadCompleted"), k_janela, e);
        cmd_Cancelar->setEnabled(true);
        cmd_iniciar->setEnabled(true);
    }
}

void frm__22_atualizacao_web_manuais::obj__Download_sistema_DownloadCompleted()
{
    try {
        tmr_conexao->stop();
        pgb__download->setValue(0);
        obj__Download_sistema->Cancel();
        cmd_Cancelar->setEnabled(false);
        cmd_iniciar->setEnabled(true);
        const QString pasta = pasta_dados() + QLatin1Char('/');
        const QString arquivo = pasta + k_arquivo_local;
        // The old manuals stay until the new pair is complete.
        QString motivo = platform::LoadResString(9560);
        const bool instalados = QFile::exists(arquivo) && descompactar_manuais(arquivo, pasta_dados(), &motivo);
        if (instalados && QFile::exists(pasta + MANUAL_HARDWARE) && QFile::exists(pasta + MANUAL_SOFTWARE)) {
            // The archive is deleted and the version stored only on this branch, so after a
            // failure the database still names the earlier manuals.
            QFile::remove(arquivo);
            gfun__Abre_Tabela(QStringLiteral("qry_tabela"), QStringLiteral("update informacoes_gerais set versao_manuais=?"),
                              {fstr_versao_servidor});
            gsub__fecha_tabela(QStringLiteral("qry_tabela"));
            platform::MsgBox(platform::LoadResString(30572), platform::vbInformation);
        } else {
            platform::MsgBox(platform::LoadResString(30573) + QLatin1Char('\n') + motivo, platform::vbCritical);
        }
        // Reached after success and refusal alike: the window closes either way, once the operator
        // has seen the message.
        accept();
    } catch (const std::exception& e) {
        platform::MsgBox(
            platform::simple_error_text(QStringLiteral("obj__Download_sistema_DownloadCompleted"), k_janela, e, 0));
    }
}
