#include "exchange/frm__22_cadastro_paciente_importar.h"

#include "exchange/importacao_pacientes_10.h"
#include "exchange/pacientes_troca.h"
#include "platform/string_table.h"

#include <QTreeWidget>

QString g_str_paciente_importado;
QString frm__22_cadastro_paciente_importar::fstr_pasta_importacao;

namespace {

// The archive last opened: a version 1.0 import extracts from it.
QString farquivo_aberto;

exchange::config_importacao configuracao()
{
    exchange::config_importacao c;
    c.objeto = QStringLiteral("frm__22_cadastro_paciente_importar");
    c.legenda = 1101;
    c.legenda_lista = 1108;
    c.legenda_numero = 1104;
    c.cabecalhos = {platform::LoadResString(5005)};
    c.titulo_dialogo = 1130;
    c.prefixo_pasta = QString::fromLatin1(exchange::kPrefixoImportarPacientes);
    c.abre = [](const QString& arquivo, const QString& pasta) {
        farquivo_aberto = arquivo;
        const exchange::arquivo_pacientes a = exchange::abre_arquivo_pacientes(arquivo, pasta);
        exchange::arquivo_listado r;
        r.listado = a.situacao == exchange::arquivo_pacientes::listado;
        r.data_hora = a.data_hora;
        r.arquivo_banco = a.arquivo_banco;
        for (const exchange::item_paciente& p : a.pacientes)
            r.linhas.push_back({p.id_paciente, {p.nome}});
        return r;
    };
    c.importa = [](const QString& pasta, const QString& banco, const std::vector<exchange::linha_lista>& linhas,
                   const exchange::ganchos_importacao& ganchos) {
        std::vector<exchange::item_paciente> marcados;
        for (const exchange::linha_lista& l : linhas)
            marcados.push_back({l.id, l.textos.value(0)});
        if (exchange::banco_versao_1_0(banco))
            return exchange::fun__importar_10(farquivo_aberto, pasta, marcados, ganchos);
        return exchange::fun__importar(pasta, banco, marcados, ganchos);
    };
    c.antes_de_importar = [](const QString& nome) { g_str_paciente_importado = nome; };
    return c;
}

} // namespace

frm__22_cadastro_paciente_importar::frm__22_cadastro_paciente_importar(QWidget* parent)
    : janela_importacao(configuracao(), fstr_pasta_importacao, parent)
{
    lvw__importacao_paciente = lista;
    lvw__importacao_paciente->setObjectName(QStringLiteral("lvw__importacao_paciente"));
}
