#include "exchange/frm__22_cadastro_paciente_exportar.h"

#include "exchange/pacientes_troca.h"
#include "platform/string_table.h"

#include <QTreeWidget>

QString frm__22_cadastro_paciente_exportar::fstr_pasta_exportacao;

namespace {

exchange::config_exportacao configuracao()
{
    using platform::LoadResString;
    exchange::config_exportacao c;
    c.objeto = QStringLiteral("frm__22_cadastro_paciente_exportar");
    c.legenda = 1051;
    c.legenda_quadro = 1052;
    c.cabecalhos = {LoadResString(5005)};
    c.titulo_dialogo = 1069;
    c.sem_registros = LoadResString(1059) + "\n" + LoadResString(1060);
    c.nenhum_marcado = LoadResString(1061) + "\n" + LoadResString(1062);
    c.nome_padrao = exchange::nome_arquivo_pacientes;
    c.prefixo_pasta = QString::fromLatin1(exchange::kPrefixoExportarPacientes);
    c.lista = [] {
        std::vector<exchange::linha_lista> linhas;
        for (const exchange::item_paciente& p : exchange::pacientes_instalados())
            linhas.push_back({p.id_paciente, {p.nome}});
        return linhas;
    };
    c.exporta = [](const QString& pasta_dados, const QString& nome_pasta, const QString& arquivo,
                   const std::vector<int32_t>& ids, QString* erro, const platform::ZipProgressHandler& progresso) {
        return exchange::exporta_pacientes(pasta_dados, nome_pasta, arquivo, ids, erro, progresso);
    };
    return c;
}

} // namespace

frm__22_cadastro_paciente_exportar::frm__22_cadastro_paciente_exportar(QWidget* parent)
    : janela_exportacao(configuracao(), fstr_pasta_exportacao, parent)
{
    lvw__pacientes = lista;
    lvw__pacientes->setObjectName(QStringLiteral("lvw__pacientes"));
}
