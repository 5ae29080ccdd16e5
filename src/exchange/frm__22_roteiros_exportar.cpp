#include "exchange/frm__22_roteiros_exportar.h"

#include "config/exam_types.h"
#include "exchange/arquivo_troca.h"
#include "exchange/roteiros_troca.h"
#include "platform/string_table.h"

#include <QTreeWidget>

QString frm__22_roteiros_exportar::fstr_pasta_exportacao;

namespace {

exchange::config_exportacao configuracao()
{
    exchange::config_exportacao c;
    c.objeto = QStringLiteral("frm__22_roteiros_exportar");
    c.legenda = 7015;
    c.legenda_quadro = 7016;
    c.cabecalhos = {platform::LoadResString(7017), QStringLiteral("Tipo Exame")};
    c.titulo_dialogo = 7021;
    c.sem_registros = platform::LoadResString(31276) + QLatin1Char('\n') + platform::LoadResString(31277);
    c.nenhum_marcado = platform::LoadResString(31278) + QLatin1Char('\n') + platform::LoadResString(1062);
    c.nome_padrao = [](const QDate& d) { return exchange::nome_arquivo_padrao(QStringLiteral("ex_roteiro_"), d); };
    c.prefixo_pasta = QString::fromLatin1(exchange::kPrefixoExportarRoteiros);
    c.lista = [] {
        std::vector<exchange::linha_lista> linhas;
        for (const exchange::item_roteiro& r : exchange::roteiros_instalados())
            linhas.push_back({r.id_roteiro, {r.nome, gfun__retorna_descricao_exame(r.id_tipo_exame)}});
        return linhas;
    };
    c.exporta = [](const QString& pasta_dados, const QString& nome_pasta, const QString& arquivo,
                   const std::vector<int32_t>& ids, QString* erro, const platform::ZipProgressHandler& progresso) {
        return exchange::exporta_roteiros(pasta_dados, nome_pasta, arquivo, ids, erro, progresso);
    };
    return c;
}

} // namespace

frm__22_roteiros_exportar::frm__22_roteiros_exportar(QWidget* parent)
    : janela_exportacao(configuracao(), fstr_pasta_exportacao, parent)
{
    lvw__roteiro = lista;
    lvw__roteiro->setObjectName(QStringLiteral("lvw__roteiro"));
}
