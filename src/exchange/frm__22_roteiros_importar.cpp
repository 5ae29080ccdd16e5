#include "exchange/frm__22_roteiros_importar.h"

#include "config/exam_types.h"
#include "exchange/roteiros_troca.h"
#include "platform/string_table.h"

#include <QTreeWidget>

QString frm__22_roteiros_importar::fstr_pasta_importacao;

namespace {

exchange::config_importacao configuracao(std::function<bool(int32_t)> exclui_roteiro)
{
    exchange::config_importacao c;
    c.objeto = QStringLiteral("frm__22_roteiros_importar");
    c.legenda = 7019;
    c.legenda_lista = 7018;
    c.legenda_numero = 1105;
    c.cabecalhos = {platform::LoadResString(7017), QStringLiteral("Tipo Exame")};
    c.titulo_dialogo = 7022;
    c.prefixo_pasta = QString::fromLatin1(exchange::kPrefixoImportarRoteiros);
    c.mensagem_de_sucesso = true;
    c.abre = [](const QString& arquivo, const QString& pasta) {
        const exchange::arquivo_roteiros a = exchange::abre_arquivo_roteiros(arquivo, pasta);
        exchange::arquivo_listado r;
        r.listado = a.situacao == exchange::arquivo_roteiros::listado;
        r.data_hora = a.data_hora;
        r.arquivo_banco = a.arquivo_banco;
        for (const exchange::item_roteiro& i : a.roteiros)
            r.linhas.push_back({i.id_roteiro, {i.nome, gfun__retorna_descricao_exame(i.id_tipo_exame)}});
        return r;
    };
    c.importa = [exclui_roteiro](const QString& pasta, const QString& banco, const std::vector<exchange::linha_lista>& linhas,
                                 const exchange::ganchos_importacao& ganchos) {
        std::vector<exchange::item_roteiro> marcados;
        for (const exchange::linha_lista& l : linhas)
            marcados.push_back({l.id, l.textos.value(0), 0});
        return exchange::fun__importar_roteiro(pasta, banco, marcados, exclui_roteiro, ganchos);
    };
    return c;
}

} // namespace

frm__22_roteiros_importar::frm__22_roteiros_importar(std::function<bool(int32_t)> exclui_roteiro, QWidget* parent)
    : janela_importacao(configuracao(std::move(exclui_roteiro)), fstr_pasta_importacao, parent)
{
    lvw__importacao_roteiro = lista;
    lvw__importacao_roteiro->setObjectName(QStringLiteral("lvw__importacao_roteiro"));
}
