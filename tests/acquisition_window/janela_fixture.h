#pragma once
// The acquisition window as the records window opens it: a database with a
// patient and one consultation in a temporary folder, factory settings, the
// consultation's traces loaded, and the window shown offscreen.
#include "common/simulator_process.h"
#include "common/test_database.h"
#include "common/test_support.h"
#include "acquisition_window/frm__22_aquisicao.h"
#include "platform/prompts.h"

#include <QStringList>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace janela_teste {

class JanelaFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads the consultation's traces and opens the window on it; with
    // `carga_completa` false a load that passed over a trace is accepted.
    void abre_janela(int largura_tela = 1280, bool carga_completa = true);
    // Clicks a key of a toolbar as the operator does.
    void clica(const QString& key, const QString& barra = QStringLiteral("tlb__aquisicao"));
    // Selects an exam-type tab by clicking it.
    void clica_aba(int indice);
    // The module simulator on a pseudo-terminal behind COM1.
    void liga_simulador(const QStringList& opcoes = {});
    QStringList itens_combo() const;
    // Clicks the "Análise" tab of the settings tabs (the page of the peak keys).
    void mostra_pagina_analise();
    // Saves a picture of the window into the folder QUORVEL_CAPTURAS names, if any.
    void captura(const QString& nome);

    // Runs on the new window before its Form_Load (other parts install their hooks).
    std::function<void(frm__22_aquisicao&)> antes_de_carregar;

    testsupport::TempDir dir;
    platform::PromptScript prompts;
    std::unique_ptr<testsupport::SimulatorProcess> simulador;
    std::unique_ptr<frm__22_aquisicao> janela;
    QStringList menus_desabilitados, menus_habilitados;
    bool voltou_cadastro = false;
    bool encerrou = false;
};

} // namespace janela_teste
