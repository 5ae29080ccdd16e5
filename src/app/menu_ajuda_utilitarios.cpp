#include "app/menu_ajuda_utilitarios.h"

#include "app/mdi__22_potencial.h"
#include "app/menu_cadastro.h"
#include "calibration/calibracao.h"
#include "calibration/frm__22_calibracao.h"
#include "calibration/frm__22_calibracao_login.h"
#include "config/config.h"
#include "database/database.h"
#include "device/device_data.h"
#include "exchange/frm__22_cadastro_paciente_exportar.h"
#include "exchange/frm__22_cadastro_paciente_importar.h"
#include "maintenance/frm__22_backup_criar.h"
#include "maintenance/frm__22_backup_restaurar.h"
#include "maintenance/frm__22_configuracoes_registro_criar.h"
#include "maintenance/frm__22_configuracoes_registro_restaurar.h"
#include "options/frm__22_utilitarios.h"
#include "platform/error_box.h"
#include "platform/prompts.h"
#include "platform/shell.h"
#include "platform/simple_error.h"
#include "platform/string_table.h"
#include "records/frm__22_cadastro.h"
#include "records/records_data.h"
#include "records/records_state.h"
#include "support/atualizacao.h"
#include "support/cls__winsock.h"
#include "support/frm__22_atualizacao_web.h"
#include "support/frm__22_atualizacao_web_manuais.h"
#include "support/frm__22_sobre.h"
#include "support/frm__22_suporte.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

using namespace platform;

namespace {
const QString JANELA = QStringLiteral("mdi__22_potencial");
using M = mdi__22_potencial;
// The page is read once it has arrived, or after this wait at the most.
constexpr int ESPERA_PAGINA_MS = 1500;

// The Help and revalidation commands report a run-time error in the plain box.
void executa_comando_simples(const QString& procedimento, const std::function<void()>& comando)
{
    try {
        comando();
    } catch (const RuntimeError& e) {
        MsgBox(gfun__texto_erro_simples(procedimento, e.number, e.description()), vbOKOnly);
    } catch (const std::exception& e) {
        MsgBox(gfun__texto_erro_simples(procedimento, 0, QString::fromStdString(e.what())), vbOKOnly);
    }
}
} // namespace

const std::vector<comando_menu_ajuda>& gfun__comandos_menu_ajuda_utilitarios()
{
    static const std::vector<comando_menu_ajuda> comandos = {
        {"mnu__utilitarios__opcoes", &M::mnu__utilitarios__opcoes_Click},
        {"mnu__utilitarios__copia__criar", &M::mnu__utilitarios__copia__criar_Click},
        {"mnu__utilitarios__copia__restaurar", &M::mnu__utilitarios__copia__restaurar_Click},
        {"mnu__utilitarios__registro_criar", &M::mnu__utilitarios__registro_criar_Click},
        {"mnu__utilitarios__registro_restaurar", &M::mnu__utilitarios__registro_restaurar_Click},
        {"mnu__utilitarios__compacta_banco_dados", &M::mnu__utilitarios__compacta_banco_dados_Click},
        {"mnu__utilitarios__pacientes__exportar", &M::mnu__utilitarios__Pacientes__exportar_Click},
        {"mnu__utilitarios__pacientes__importar", &M::mnu__utilitarios__Pacientes__importar_Click},
        {"mnu__calibracao", &M::mnu__calibracao_Click},
        {"mnu__revalidar_calibracao", &M::mnu__revalidar_calibracao_Click},
        {"mnu__utilitarios__atualizacao_internet", &M::mnu__utilitarios__atualizacao_internet_Click},
        {"mnu__utilitarios__atualizacao_path", &M::mnu__utilitarios__atualizacao_path_Click},
        {"mnu__ajuda__manuais_quorvel", &M::mnu__ajuda__manuais_quorvel_Click},
        {"mnu__ajuda__manuais_kelto", &M::mnu__ajuda__manuais_kelto_Click},
        {"mnu__ajuda__manuais_atualizar", &M::mnu__ajuda__manuais_atualizar_Click},
        {"mnu__ajuda__informacoes_para_suporte", &M::mnu__ajuda__informacoes_para_suporte_Click},
        {"mnu__ajuda__sobre", &M::mnu__ajuda__sobre_Click},
    };
    return comandos;
}

const QStringList& gfun__itens_sem_janela_ajuda_utilitarios()
{
    // Every window these menus open exists now.
    static const QStringList itens;
    return itens;
}

QString gfun__caminho_manual(const QString& pasta_programa, const QString& pasta_dados, const QString& arquivo)
{
    // The manuals update installs into the data folder: a manual found
    // there is newer than the one installed with the program.
    for (const QString& pasta : {pasta_dados, pasta_programa}) {
        if (pasta.isEmpty())
            continue;
        const QFileInfo info(QDir(pasta).filePath(arquivo));
        if (info.exists() && info.isFile())
            return info.absoluteFilePath();
    }
    return QString();
}

QString gfun__texto_erro_simples(const QString& procedimento, int numero, const QString& descricao)
{
    return simple_error_text(procedimento, JANELA, numero, descricao);
}

QString gfun__texto_erro_opcoes(int numero, const QString& descricao)
{
    return simple_error_text(QStringLiteral("mnu__utilitarios__opcoes_Click"), JANELA, numero, descricao,
                             SimpleErrorWords::Portugues);
}

QString gfun__endereco_data_calibracao(const QString& num_serie)
{
    return QStringLiteral("/atualizacoes/quorvel.php?num_serie=") +
           QString::fromLatin1(QUrl::toPercentEncoding(num_serie));
}

std::optional<QDate> gfun__data_da_pagina(const QString& texto)
{
    QString corpo = texto;
    static const QRegularExpression body(QStringLiteral("<body[^>]*>(.*)</body>"),
                                         QRegularExpression::CaseInsensitiveOption |
                                             QRegularExpression::DotMatchesEverythingOption);
    if (const auto m = body.match(corpo); m.hasMatch())
        corpo = m.captured(1);
    static const QRegularExpression marcas(QStringLiteral("<[^>]*>"));
    corpo.remove(marcas);
    corpo = corpo.trimmed();
    for (const char* formato : {"dd/MM/yyyy", "d/M/yyyy", "yyyy-MM-dd"}) {
        const QDate d = QDate::fromString(corpo, QString::fromLatin1(formato));
        if (d.isValid())
            return d;
    }
    return std::nullopt;
}

// ---- Wiring -----------------------------------------------------------------------

void mdi__22_potencial::ligar_menu_ajuda_utilitarios()
{
    for (const comando_menu_ajuda& c : gfun__comandos_menu_ajuda_utilitarios()) {
        QAction* acao = mnu(QString::fromLatin1(c.item));
        connect(acao, &QAction::triggered, this, [this, click = c.click] { (this->*click)(); });
    }
    for (const QString& nome : gfun__itens_sem_janela_ajuda_utilitarios())
        mnu(nome)->setEnabled(false);
    // OK of the options window shows changed report labels at once.
    opcoes::define_atualizacao_cadastro([this] {
        if (frm__22_cadastro* janela = cadastro())
            janela->sub__carrega_captions_cadastro();
    });
}

// ---- Utilitários: options -----------------------------------------------------------

void mdi__22_potencial::mnu__utilitarios__opcoes_Click()
{
    try {
        if (g_modulo_ativo == 2 && opcoes_aquisicao_) {
            opcoes_aquisicao_();
            return;
        }
        opcoes::gfun__mostra_opcoes(this);
    } catch (const RuntimeError& e) {
        MsgBox(gfun__texto_erro_opcoes(e.number, e.description()), vbOKOnly);
    } catch (const std::exception& e) {
        MsgBox(gfun__texto_erro_opcoes(0, QString::fromStdString(e.what())), vbOKOnly);
    }
}

// ---- Ajuda --------------------------------------------------------------------------

void mdi__22_potencial::sub__abrir_manual(const QString& arquivo)
{
    const QString caminho = gfun__caminho_manual(pasta_programa_, g_ini.str_path_banco_dados, arquivo);
    if (!caminho.isEmpty()) {
        gsub__abrir_arquivo_shell(this, caminho);
        return;
    }
    if (MsgBox(LoadResString(30544),
               vbYesNo | vbQuestion) == vbYes) {
        frm__22_atualizacao_web_manuais janela(this);
        ShowModal(&janela);
    }
}

void mdi__22_potencial::mnu__ajuda__manuais_quorvel_Click()
{
    executa_comando_simples(QStringLiteral("mnu__ajuda__manuais_quorvel_Click"),
                            [this] { sub__abrir_manual(support::MANUAL_SOFTWARE); });
}

void mdi__22_potencial::mnu__ajuda__manuais_kelto_Click()
{
    executa_comando_simples(QStringLiteral("mnu__ajuda__manuais_kelto_Click"),
                            [this] { sub__abrir_manual(support::MANUAL_HARDWARE); });
}

void mdi__22_potencial::mnu__ajuda__manuais_atualizar_Click()
{
    executa_comando_simples(QStringLiteral("mnu__ajuda__manuais_atualizar_Click"), [this] {
        frm__22_atualizacao_web_manuais janela(this);
        ShowModal(&janela);
    });
}

void mdi__22_potencial::mnu__ajuda__informacoes_para_suporte_Click()
{
    executa_comando_simples(QStringLiteral("mnu__ajuda__informacoes_para_suporte_Click"), [this] {
        frm__22_suporte janela(this);
        ShowModal(&janela);
    });
}

void mdi__22_potencial::mnu__ajuda__sobre_Click()
{
    gsub__executa_comando_menu(QStringLiteral("mnu__ajuda__sobre_Click"), [this] {
        frm__22_sobre janela(this);
        ShowModal(&janela);
    });
}

// ---- Calibration -------------------------------------------------------------------------

void mdi__22_potencial::mnu__calibracao_Click()
{
    executa_comando_simples(QStringLiteral("mnu__calibracao_Click"), [this] {
        {
            frm__22_calibracao_login login(this);
            ShowModal(&login);
        }
        // Every use asks for the login again.
        if (g_boo_calibracao_autorizada) {
            frm__22_calibracao janela(this);
            ShowModal(&janela);
        }
    });
}

// ---- Software update -------------------------------------------------------------------

void mdi__22_potencial::mnu__utilitarios__atualizacao_internet_Click()
{
    executa_comando_simples(QStringLiteral("mnu__utilitarios__atualizacao_internet_Click"), [this] {
        // The operator starts it with Iniciar and sees every answer.
        g_boo_atualizacao_automatica = false;
        frm__22_atualizacao_web janela(this);
        ShowModal(&janela);
    });
}

void mdi__22_potencial::mnu__utilitarios__atualizacao_path_Click()
{
    executa_comando_simples(QStringLiteral("mnu__utilitarios__atualizacao_path_Click"),
                            [this] { support::gsub__atualizacao_disco(this, g_ini.str_path_banco_dados); });
}

// ---- Calibration date -----------------------------------------------------------------

void mdi__22_potencial::mnu__revalidar_calibracao_Click()
{
    executa_comando_simples(QStringLiteral("mnu__revalidar_calibracao_Click"), [this] {
        if (MsgBox(LoadResString(30545),
                   vbOKCancel | vbQuestion) != vbOK)
            return;

        // The software first, without dialogue unless a newer version exists.
        g_boo_atualizacao_automatica = true;
        {
            frm__22_atualizacao_web janela(this);
            ShowModal(&janela);
        }
        g_boo_atualizacao_automatica = false;
        // A newer version accepted there ends the program.
        if (encerrado_)
            return;

        setCursor(Qt::WaitCursor);
        struct Cursor {
            QWidget* w;
            ~Cursor() { w->unsetCursor(); }
        } volta{this};

        QTemporaryDir pasta;
        if (!pasta.isValid())
            throw RuntimeError(75, QStringLiteral("Path/File access error"));
        cls__winsock pagina;
        support::aponta_servidor_atualizacao(pagina, gfun__endereco_data_calibracao(g_str_num_serie_modulo),
                                             pasta.path());
        pagina.setTempoLimite(ESPERA_PAGINA_MS);
        QEventLoop espera;
        QTimer limite;
        limite.setSingleShot(true);
        bool chegou = false;
        connect(&limite, &QTimer::timeout, &espera, &QEventLoop::quit);
        connect(&pagina, &cls__winsock::DownloadCompleted, &espera, [&] {
            chegou = true;
            espera.quit();
        });
        connect(&pagina, &cls__winsock::Error, &espera, &QEventLoop::quit);
        pagina.StartDownload();
        limite.start(ESPERA_PAGINA_MS);
        espera.exec();
        pagina.Cancel();

        QString texto;
        if (chegou) {
            QFile f(pagina.caminho_local());
            if (f.open(QIODevice::ReadOnly))
                texto = QString::fromUtf8(f.readAll()).trimmed();
        }
        if (texto.isEmpty())
            return;
        const std::optional<QDate> data_pagina = gfun__data_da_pagina(texto);
        const QDate data_guardada = QDate::fromString(g_str_data_calibracao, QStringLiteral("dd/MM/yyyy"));
        if (!data_pagina || !data_guardada.isValid())
            throw RuntimeError(13, QStringLiteral("Type mismatch"));
        if (data_guardada < *data_pagina) {
            QApplication::beep();
            MsgBox(LoadResString(30546) +
                       data_pagina->toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char('.'),
                   vbOKOnly | vbInformation);
        } else {
            MsgBox(LoadResString(30547) +
                       g_str_num_serie_modulo +
                       LoadResString(30548),
                   vbOKOnly | vbInformation);
        }
    });
}

// ---- Utilitários ------------------------------------------------------------------------

bool mdi__22_potencial::sub__passo_salvar()
{
    if (g_modulo_ativo != 1 || !cadastro_)
        return true;
    frm__22_cadastro& janela = *cadastro_;
    // A store that failed said why in its own box; the command has nothing
    // to add to it (the error is no longer its own to name).
    return janela.fun__salva_dados_consulta(g_lng_id_paciente, g_lng_id_indice_consulta,
                                            janela.codigo_exame_selecionado()) == 0;
}

bool mdi__22_potencial::sub__fecha_cadastro(const QString& procedimento)
{
    if (!cadastro_)
        return true;
    // What the operator typed there and did not store yet would go with the
    // window: the store goes first, and a store that fails or cannot go on
    // leaves the window open with its texts.
    if (!sub__passo_salvar())
        return false;
    // The window comes back where the operator left it, not on the patient
    // of the previous run.
    g_ini.str_estado_ultimo_paciente_selecionado = g_str_nome_paciente;
    g_ini.str_estado_ultima_consulta_selecionada = g_str_data_consulta;
    // Closed at once, so that showing it again loads it anew.
    QMdiSubWindow* sub = sub_cadastro_;
    if (sub)
        delete sub;
    else
        delete cadastro_.data();
    return true;
}

void mdi__22_potencial::sub__recarrega_cadastro()
{
    // Under an open acquisition window the records window reloads where it
    // lies: bringing it forward would hide the window the operator works in.
    if (!cadastro_ || !sub_aquisicao_)
        sub__abre_cadastro();
    frm__22_cadastro& janela = janela_cadastro();
    janela.sub__paciente();
    janela.sub__seta_controles_cadastro(janela.dtc__lista_pacientes_texto().isEmpty() ? 0 : 1);
    janela.sub__consulta(QString());
}

bool mdi__22_potencial::sub__dialogo_manutencao(const QString& procedimento, const std::function<void()>& dialogo)
{
    bool concluido = false;
    gsub__executa_comando_menu(procedimento, [&] {
        if (g_modulo_ativo == 1 && !sub__fecha_cadastro(procedimento))
            return;
        dialogo();
        sub__recarrega_cadastro();
        concluido = true;
    });
    return concluido;
}

void mdi__22_potencial::mnu__utilitarios__Pacientes__exportar_Click()
{
    sub__dialogo_manutencao(QStringLiteral("mnu__utilitarios__Pacientes__exportar_Click"), [this] {
        frm__22_cadastro_paciente_exportar janela(this);
        platform::ShowModal(&janela);
    });
}

void mdi__22_potencial::mnu__utilitarios__Pacientes__importar_Click()
{
    g_str_paciente_importado.clear();
    const bool concluido = sub__dialogo_manutencao(QStringLiteral("mnu__utilitarios__Pacientes__importar_Click"), [this] {
        frm__22_cadastro_paciente_importar janela(this);
        platform::ShowModal(&janela);
    });
    // The records window, shown again, goes to the first patient of the run,
    // when the run stored it: a run rolled back or stopped before it leaves
    // a name the database does not hold, and the window stays where it is.
    const QString importado = g_str_paciente_importado;
    g_str_paciente_importado.clear();
    if (concluido && !importado.isEmpty() && cadastro_ && records::existe_paciente(importado) == 1)
        cadastro_->dtc__lista_pacientes_definir(importado);
}

void mdi__22_potencial::mnu__utilitarios__copia__criar_Click()
{
    sub__dialogo_manutencao(QStringLiteral("mnu__utilitarios__copia__criar_Click"),
                            [this] { maintenance::mostrar_backup_criar(this); });
}

void mdi__22_potencial::mnu__utilitarios__copia__restaurar_Click()
{
    // The records window selects again in the database now in place, at
    // its activation as the command ends: then, before the operator types
    // in it, and not at a later showing of the window (the frame brought
    // back from the notification area), which would put the stored texts
    // over what was typed meanwhile.
    if (sub__dialogo_manutencao(QStringLiteral("mnu__utilitarios__copia__restaurar_Click"),
                                [this] { maintenance::mostrar_backup_restaurar(this); })) {
        g_byt_lista_pacientes_ativa = 0;
        if (cadastro_)
            cadastro_->Form_Activate();
    }
}

void mdi__22_potencial::mnu__utilitarios__registro_criar_Click()
{
    sub__dialogo_manutencao(QStringLiteral("mnu__utilitarios__registro_criar_Click"),
                            [this] { maintenance::mostrar_configuracoes_registro_criar(this); });
}

void mdi__22_potencial::mnu__utilitarios__registro_restaurar_Click()
{
    sub__dialogo_manutencao(QStringLiteral("mnu__utilitarios__registro_restaurar_Click"),
                            [this] { maintenance::mostrar_configuracoes_registro_restaurar(this); });
}

void mdi__22_potencial::mnu__utilitarios__compacta_banco_dados_Click()
{
    const QString procedimento = QStringLiteral("mnu__utilitarios__compacta_banco_dados_Click");
    gsub__executa_comando_menu(procedimento, [this, &procedimento] {
        if (!sub__fecha_cadastro(procedimento))
            return;
        const QString pasta = g_ini.str_path_banco_dados;
        gsub__desconecta_bd();
        gsub_compacta_banco_dados(database::database_file(pasta));
        // Whatever the compaction did, the program needs its database back.
        if (!gsub__conecta_bd(pasta).ok()) {
            // Cancelar in the data-folder window has ended the program.
            if (encerrado_)
                return;
            throw RuntimeError(3051, QStringLiteral("Could not open the database"));
        }
        gsub__verifica_tabelas_se_necessitam_alteracao();
        // The records window comes back at once: the records menu has no
        // item that would open it again.
        sub__recarrega_cadastro();
    });
}
