#pragma once
// The commands of the main window's Ajuda menu (manuals, manuals update,
// support information, about box), the calibration-date revalidation and
// the commands of the Utilitários menu (options, database and settings
// backups and restores, compaction), and the items that stay disabled
// because the window they open is not part of this program yet.
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class mdi__22_potencial;

// One item of these menus and its Click procedure.
struct comando_menu_ajuda {
    const char* item;                    // "mnu__ajuda__sobre"
    void (mdi__22_potencial::*click)();  // &mdi__22_potencial::mnu__ajuda__sobre_Click
};
const std::vector<comando_menu_ajuda>& gfun__comandos_menu_ajuda_utilitarios();

// Items whose window does not exist in this program: they stay disabled
// whatever another window asks.
const QStringList& gfun__itens_sem_janela_ajuda_utilitarios();

// Where a manual is looked for: the program folder, where it comes with the
// program, then the data folder, where the manuals update puts it. The
// first that holds the file, or "" when neither does.
QString gfun__caminho_manual(const QString& pasta_programa, const QString& pasta_dados, const QString& arquivo);

// "Error <n> (<description>) in procedure <proc> of Formulário mdi__22_potencial":
// the plain box (OK only, no icon) of the Help and revalidation commands.
QString gfun__texto_erro_simples(const QString& procedimento, int numero, const QString& descricao);

// "Error <n> (<description>) no procedimento mnu__utilitarios__opcoes_Click de
// Formulário mdi__22_potencial": the options command's own box (OK only, no icon).
QString gfun__texto_erro_opcoes(int numero, const QString& descricao);

// Server path of the calibration-date page for a module serial number (the
// serial travels percent-encoded).
QString gfun__endereco_data_calibracao(const QString& num_serie);
// The page's text as a date: the text of the body without markup, read as
// dd/MM/yyyy (also d/M/yyyy and yyyy-MM-dd). nullopt when it is no date.
std::optional<QDate> gfun__data_da_pagina(const QString& texto);
