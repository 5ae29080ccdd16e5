#include "reports/report_copies.h"

#include "database/database.h"
#include "platform/arquivo_privado.h"
#include "platform/erro_gravacao.h"
#include "platform/error_box.h"
#include "reports/report_painter.h"

#include <QDir>
#include <QFile>

namespace relatorio {

namespace {
const QString FORM = QStringLiteral("frm__22_relatorio");
const QString PROC = QStringLiteral("sub__carrega_campos_relatorio");
}

QString gfun__pasta_laudos(const QString& pasta_dados)
{
    if (pasta_dados.isEmpty())
        return QString();
    const QString pasta = QDir(pasta_dados).filePath(QStringLiteral("laudos"));
    // The reports are the patients' data: the folder is the owner's alone.
    if (!platform::criar_pasta_privada(pasta))
        return QString();
    return pasta;
}

bool faz_copia(const contexto_relatorio& ctx)
{
    return ctx.tipo == RELATORIO_EXAME && ctx.modulo_ativo == 2;
}

QString nome_arquivo_copia()
{
    return gfun__gera_guid() + QStringLiteral(".PDF");
}

bool gsub__arquiva_copia(const modelo_relatorio& m, const QString& pasta_dados, int32_t id_indice_consulta,
                         const QString& nome_arquivo, const QDateTime& momento)
{
    const QString pasta = gfun__pasta_laudos(pasta_dados);
    if (pasta.isEmpty()) {
        platform::gsub__erro_padrao(PROC, FORM, 76, QStringLiteral("Path not found: ") + pasta_dados +
                                                        QStringLiteral("/laudos"));
        return false;
    }
    const QString arquivo = QDir(pasta).filePath(nome_arquivo);
    // The row is stored only for a copy the drive holds whole: a copy that
    // failed leaves no file of its own (the writer removes its temporary
    // file) and no row to point at one.
    platform::FalhaGravacao falha;
    if (!grava_pdf(m, arquivo, {}, pagina_copia(), &falha)) {
        const platform::ErroGravacao erro = platform::erro_gravacao(falha.numero);
        platform::gsub__erro_padrao(PROC, FORM, erro.numero, erro.descricao + QStringLiteral(": ") + arquivo);
        return false;
    }
    const int16_t r = gfun__Abre_Tabela(
        QStringLiteral("qry_tabela"),
        QStringLiteral("INSERT INTO consulta_laudos (id_consulta, nome_arquivo, data, hora, titulo) VALUES (?, ?, ?, ?, ?)"),
        {id_indice_consulta, nome_arquivo, momento.date(), momento.time().toString(QStringLiteral("HH:mm:ss")),
         QStringLiteral("TESTE")});
    gsub__fecha_tabela(QStringLiteral("qry_tabela"));
    if (r != 0) {
        // The row could not be stored: the file would be listed nowhere.
        QFile::remove(arquivo);
        if (r == 2)
            platform::gsub__erro_padrao(PROC, FORM, -2147217865, QStringLiteral("consulta_laudos"));
        return false;
    }
    return true;
}

} // namespace relatorio
