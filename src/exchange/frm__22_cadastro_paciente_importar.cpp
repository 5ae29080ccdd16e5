#include "exchange/frm__22_cadastro_paciente_importar.h"

#include "exchange/importacao_pacientes_10.h"
#include "exchange/pacientes_troca.h"
#include "platform/string_table.h"

#include "platform/error_box.h"

#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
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
        return exchange::fun__importar(pasta, banco, marcados, ganchos, farquivo_aberto);
    };
    c.antes_de_importar = [](const QString& nome) { g_str_paciente_importado = nome; };
    return c;
}

} // namespace

namespace exchange {

std::optional<cores_controle> cores_importacao_pacientes(const QString& nome_controle)
{
    const QString p = nome_controle.left(4).toUpper();
    for (const char* face : {"CHK_", "FRA_", "OPT_", "LBL_"})
        if (p == QLatin1String(face))
            return cores_controle{true, QColor(Qt::black)};
    for (const char* branco : {"TXT_", "CBO_", "DTC_", "LVW_"})
        if (p == QLatin1String(branco))
            return cores_controle{false, QColor(Qt::black)};
    return std::nullopt;
}

} // namespace exchange

frm__22_cadastro_paciente_importar::frm__22_cadastro_paciente_importar(QWidget* parent)
    : janela_importacao(configuracao(), fstr_pasta_importacao, parent)
{
    lvw__importacao_paciente = lista;
    lvw__importacao_paciente->setObjectName(QStringLiteral("lvw__importacao_paciente"));
}

void frm__22_cadastro_paciente_importar::sub__cores_ambiente()
{
    try {
        const QColor face = QApplication::palette().color(QPalette::Button);
        QPalette janela = palette();
        janela.setColor(QPalette::Window, face);
        setPalette(janela);
        for (QWidget* w : findChildren<QWidget*>()) {
            const std::optional<exchange::cores_controle> c = exchange::cores_importacao_pacientes(w->objectName());
            if (!c)
                continue;
            const QColor fundo = c->fundo_face ? face : QColor(Qt::white);
            QPalette p = w->palette();
            p.setColor(QPalette::Window, fundo);
            p.setColor(QPalette::Base, fundo);
            p.setColor(QPalette::WindowText, c->frente);
            p.setColor(QPalette::Text, c->frente);
            w->setPalette(p);
            if (qobject_cast<QLabel*>(w) || qobject_cast<QGroupBox*>(w))
                w->setAutoFillBackground(true);
        }
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("sub__cores_ambiente"), QStringLiteral("frm__importar"), e);
    }
}

bool frm__22_cadastro_paciente_importar::event(QEvent* e)
{
    if (e->type() == QEvent::Show || e->type() == QEvent::WindowActivate)
        sub__cores_ambiente();
    return exchange::janela_importacao::event(e);
}
