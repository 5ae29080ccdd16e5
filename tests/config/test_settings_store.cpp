// Settings load and save: empty store, round trip, INI layout, repairs of
// stored values, values that do not convert, the noise limit on save.
#include "config_fixture.h"

#include <QSettings>
#include <functional>

namespace {

using config_store = ConfigFixture;

// Every persisted field of two records compared one by one.
void expect_persisted_equal(const typ__ini& a, const typ__ini& b, bool exceto_documentados = false)
{
    // Mismatches are reported with EXPECT, not ASSERT, so one run lists every field that differs
    // and the caller's test goes on. A newly persisted scalar field has to be added here by hand,
    // otherwise neither the empty-store test nor the round trip will notice when it is lost.
    EXPECT_EQ(a.str_path_banco_dados, b.str_path_banco_dados);
    EXPECT_EQ(a.str_estado_ultimo_paciente_selecionado, b.str_estado_ultimo_paciente_selecionado);
    EXPECT_EQ(a.str_estado_ultima_consulta_selecionada, b.str_estado_ultima_consulta_selecionada);
    EXPECT_EQ(a.byt_gerais_porta_serial, b.byt_gerais_porta_serial);
    EXPECT_EQ(a.str_gerais_clinica_nome, b.str_gerais_clinica_nome);
    EXPECT_EQ(a.str_gerais_clinica_endereco, b.str_gerais_clinica_endereco);
    EXPECT_EQ(a.str_gerais_clinica_fone, b.str_gerais_clinica_fone);
    EXPECT_EQ(a.str_gerais_escala_dB, b.str_gerais_escala_dB);
    EXPECT_EQ(a.boo_gerais_estou_no_systray, b.boo_gerais_estou_no_systray);
    EXPECT_EQ(a.str_gerais_tipo_de_fone, b.str_gerais_tipo_de_fone);
    // The delay passes through decimal text in the file, so it is compared with a tolerance of a
    // few float steps instead of bit for bit.
    EXPECT_FLOAT_EQ(a.sng_gerais_tipo_de_fone_eartone_atraso, b.sng_gerais_tipo_de_fone_eartone_atraso);
    EXPECT_EQ(a.str_aquisicao_tipo_promediacao, b.str_aquisicao_tipo_promediacao);
    EXPECT_EQ(a.str_aquisicao_filtro_digital, b.str_aquisicao_filtro_digital);
    EXPECT_EQ(a.int_gerais_tempo_cronometro, b.int_gerais_tempo_cronometro);
    EXPECT_EQ(a.str_aquisicao_ondas_background_coloridas, b.str_aquisicao_ondas_background_coloridas);
    EXPECT_EQ(a.str_aquisicao_analise_sinal_automaticamente, b.str_aquisicao_analise_sinal_automaticamente);
    EXPECT_EQ(a.str_aquisicao_tipo_marcacao_analise, b.str_aquisicao_tipo_marcacao_analise);
    EXPECT_EQ(a.str_aquisicao_utilizar_escala_automatica, b.str_aquisicao_utilizar_escala_automatica);
    EXPECT_EQ(a.str_aquisicao_utilizar_grade, b.str_aquisicao_utilizar_grade);
    EXPECT_EQ(a.str_aquisicao_linha_amplitude, b.str_aquisicao_linha_amplitude);
    // The flag skips three fields: the two print header lines here and the protocol flag inside
    // the exam loop. The empty-store test sets it because those fields load with values other than
    // the factory ones; the round trip leaves it false and compares them too.
    if (!exceto_documentados) {
        EXPECT_EQ(a.str_impressao_primeira_linha_cabecalho, b.str_impressao_primeira_linha_cabecalho);
        EXPECT_EQ(a.str_impressao_segunda_linha_cabecalho, b.str_impressao_segunda_linha_cabecalho);
    }
    // These fields are all plain strings, so pointers to members let one loop compare them. A
    // failure prints the two values but not the field name, so the values are the only hint to
    // which entry differs.
    for (auto m : {&typ__ini::str_impressao_rotulo_medico, &typ__ini::str_impressao_rotulo_fono,
                   &typ__ini::str_impressao_rotulo_diagnostico, &typ__ini::str_impressao_rotulo_historia_clinica,
                   &typ__ini::str_impressao_rotulo_avaliacao_final, &typ__ini::str_impressao_imprimir_cabecalho,
                   &typ__ini::str_impressao_dados_paciente, &typ__ini::str_impressao_impressao_colorida,
                   &typ__ini::str_impressao_dados_clinica, &typ__ini::str_impressao_diagnostico,
                   &typ__ini::str_impressao_historia_clinica, &typ__ini::str_impressao_avaliacao_final,
                   &typ__ini::str_impressao_profissional_avaliacao,
                   &typ__ini::str_impressao_profissional_realizacao, &typ__ini::str_impressao_exames,
                   &typ__ini::str_impressao_logotipo, &typ__ini::str_impressao_filtro_digital,
                   &typ__ini::str_impressao_dados_profissionais, &typ__ini::str_impressao_utilizar_grade,
                   &typ__ini::str_mapa_detalhes, &typ__ini::str_mapa_somente_nao_diagnosticadas,
                   &typ__ini::str_mapa_apenas_data, &typ__ini::str_mapa_paciente, &typ__ini::str_mapa_expandido})
        EXPECT_EQ(a.*m, b.*m);
    EXPECT_EQ(a.int_mapa_apenas_data_dias, b.int_mapa_apenas_data_dias);

    // Codes 1 to 8 share one layout of analysis and channel sections. Code 9, the EEG, stores only
    // amplifier fields and is compared separately below.
    for (uint8_t codigo = 1; codigo <= 8; ++codigo) {
        const typ__configuracao_exame& ea = a.exame[codigo];
        const typ__configuracao_exame& eb = b.exame[codigo];
        // The code is cast to int before it is streamed because a uint8_t prints as a character,
        // which for 1 to 8 would be an unreadable control character.
        EXPECT_EQ(ea.int_aquisicao_id_roteiro, eb.int_aquisicao_id_roteiro) << int(codigo);
        if (!exceto_documentados) {
            EXPECT_EQ(ea.str_aquisicao_utilizar_roteiro, eb.str_aquisicao_utilizar_roteiro) << int(codigo);
        }
        EXPECT_EQ(ea.str_aquisicao_mostrar_raro_frequente, eb.str_aquisicao_mostrar_raro_frequente) << int(codigo);
        EXPECT_EQ(ea.str_aquisicao_valor_escala_automatica, eb.str_aquisicao_valor_escala_automatica) << int(codigo);
        EXPECT_EQ(ea.str_inverter_sinal, eb.str_inverter_sinal) << int(codigo);
        EXPECT_EQ(ea.str_tracado_em_analise, eb.str_tracado_em_analise) << int(codigo);
        // The neighbouring str_faixa_estimulo is left out on purpose: the load reads it but the
        // save does not write it, so it cannot survive a round trip.
        EXPECT_EQ(a.analise[codigo].lng_id_criterio_analise, b.analise[codigo].lng_id_criterio_analise);
        // The table pairs a key name with a pointer to a per-channel array, so a field added to it
        // is compared here without an edit. Channels are numbered 1 and 2, and slot 0 of the array
        // is not compared.
        for (const campo_canal_exame& c : g_campos_canal_exame)
            for (uint8_t canal : {1, 2})
                EXPECT_EQ((ea.*c.membro)[canal], (eb.*c.membro)[canal])
                    << c.nome << " code " << int(codigo) << " channel " << int(canal);
    }
    // Each amplifier field lives in one EEG section only, the one its name mentions. So
    // str_canal_esquerdo_fundo_escala is checked in slot 1 and str_canal_direito_filtro_notch in
    // slot 2. The opposite slot is neither saved nor loaded, and comparing it would fail after a
    // round trip.
    for (const campo_canal_exame& c : g_campos_amplificador_eeg) {
        const uint8_t canal = QByteArray(c.nome).contains("esquerdo") ? 1 : 2;
        EXPECT_EQ((a.exame[9].*c.membro)[canal], (b.exame[9].*c.membro)[canal]) << "EEG " << c.nome;
    }
}

// With no key stored, each field shows the default that the load falls back to. This ties those
// defaults to g_ini_fabrica: changing one side without the other fails here.
TEST_F(config_store, AnEmptyStoreLoadsTheFactorySettings)
{
    gsub__Ler_Registro_Dados();
    expect_persisted_equal(g_ini, g_ini_fabrica, true);
    // The documented differences: the header lines read with an empty
    // default, and the protocol flag is read as yes/no.
    EXPECT_EQ(g_ini.str_impressao_primeira_linha_cabecalho, QString());
    EXPECT_EQ(g_ini.str_impressao_segunda_linha_cabecalho, QString());
    for (uint8_t codigo = 1; codigo <= 8; ++codigo) {
        EXPECT_EQ(g_ini.exame[codigo].str_aquisicao_utilizar_roteiro, QStringLiteral("NAO"));
        // The stimulus range is checked apart from the helper because it is loaded without being
        // saved. With nothing stored, each exam type keeps its own factory range.
        EXPECT_EQ(g_ini.analise[codigo].str_faixa_estimulo, g_ini_fabrica.analise[codigo].str_faixa_estimulo);
    }
    EXPECT_FLOAT_EQ(g_ini.sng_gerais_tipo_de_fone_eartone_atraso, 0.9f);
    // Fields that are not persisted stay as they were.
    EXPECT_EQ(g_ini.exame[9].str_frequencia, str_canais{});
    // Comparing with a value-initialised str_canais requires all the slots to be empty, including
    // slot 0, so a load that started to fill these fields would be caught.
    EXPECT_EQ(g_ini.exame[1].str_ouvido, str_canais{});
    EXPECT_EQ(g_ini.exame[0].str_frequencia, str_canais{});
}

// A record whose every persisted field differs from the factory value
// and survives the load's repairs.
typ__ini registro_alterado()
{
    // Starting from the factory record keeps any field not set below at a valid value. The call
    // after it fills in the section names, as SectionNamesPerExamType checks.
    typ__ini r = g_ini_fabrica;
    gsub__carrega_type_ini(r);
    // Accented letters here and in the fields below check that the text encoding survives the trip
    // through the file.
    r.str_path_banco_dados = QStringLiteral("/dados/Clínica São José");
    r.str_estado_ultimo_paciente_selecionado = QStringLiteral("JOÃO D'ÁVILA");
    r.str_estado_ultima_consulta_selecionada = QStringLiteral("17/12/2026");
    // 15 lies inside the accepted range of 1 to 16. A value such as 17 would load as 1 and break
    // the round trip.
    r.byt_gerais_porta_serial = 15;
    // The comma matters because QSettings reads an unquoted comma in an INI value as a list
    // separator, so the text must be quoted or escaped when it is written.
    r.str_gerais_clinica_nome = QStringLiteral("Clínica, Audição & Cia");
    // Semicolon, equals sign and double quotes all have a meaning in INI syntax. Written raw, the
    // value could be cut short or split, so this address checks the escaping.
    r.str_gerais_clinica_endereco = QStringLiteral("Rua A; nº 5 = \"sala\" 3");
    r.str_gerais_clinica_fone = QStringLiteral("(11) 5555-0000");
    r.str_gerais_escala_dB = QStringLiteral("NHL");
    r.boo_gerais_estou_no_systray = true;
    r.str_gerais_tipo_de_fone = QStringLiteral("B-71");
    // 1.25 is exact in binary and needs two decimals, so a writer that rounded to one decimal
    // would give a different number back.
    r.sng_gerais_tipo_de_fone_eartone_atraso = 1.25f;
    r.str_aquisicao_tipo_promediacao = QStringLiteral("programadas");
    r.str_aquisicao_filtro_digital = QStringLiteral("NAO");
    // 300 is the highest countdown the load accepts; 301 would come back as 5.
    r.int_gerais_tempo_cronometro = 300;
    r.str_aquisicao_ondas_background_coloridas = QStringLiteral("NAO");
    r.str_aquisicao_analise_sinal_automaticamente = QStringLiteral("NAO");
    r.str_aquisicao_tipo_marcacao_analise = QStringLiteral("TICK");
    r.str_aquisicao_utilizar_escala_automatica = QStringLiteral("SIM");
    r.str_aquisicao_utilizar_grade = QStringLiteral("NAO");
    r.str_aquisicao_linha_amplitude = QStringLiteral("SIM");
    r.str_impressao_primeira_linha_cabecalho = QStringLiteral("Linha 1");
    r.str_impressao_segunda_linha_cabecalho = QStringLiteral("Linha 2");
    r.str_impressao_rotulo_medico = QStringLiteral("MÉDICO:");
    r.str_impressao_rotulo_fono = QStringLiteral("FONO:");
    r.str_impressao_rotulo_diagnostico = QStringLiteral("DIAG:");
    r.str_impressao_rotulo_historia_clinica = QStringLiteral("HIST:");
    r.str_impressao_rotulo_avaliacao_final = QStringLiteral("AVAL:");
    // These flags take NAO, while the logo and two of the map flags further down take SIM, because
    // each has to move away from its own factory value. A flag left at the factory value would
    // pass the round trip even if its key were never written.
    for (auto m : {&typ__ini::str_impressao_imprimir_cabecalho, &typ__ini::str_impressao_dados_paciente,
                   &typ__ini::str_impressao_impressao_colorida, &typ__ini::str_impressao_dados_clinica,
                   &typ__ini::str_impressao_diagnostico, &typ__ini::str_impressao_historia_clinica,
                   &typ__ini::str_impressao_avaliacao_final, &typ__ini::str_impressao_filtro_digital,
                   &typ__ini::str_impressao_dados_profissionais, &typ__ini::str_mapa_detalhes,
                   &typ__ini::str_mapa_paciente, &typ__ini::str_mapa_expandido})
        r.*m = QStringLiteral("NAO");
    r.str_impressao_utilizar_grade = QStringLiteral("NAO");
    r.str_impressao_logotipo = QStringLiteral("SIM");
    r.str_mapa_somente_nao_diagnosticadas = QStringLiteral("SIM");
    r.str_mapa_apenas_data = QStringLiteral("SIM");
    r.str_impressao_profissional_avaliacao = QStringLiteral("Dra. Ana");
    r.str_impressao_profissional_realizacao = QStringLiteral("Fga. Bia");
    r.str_impressao_exames = QStringLiteral("NAO");
    r.int_mapa_apenas_data_dias = 45;
    for (uint8_t codigo = 1; codigo <= 8; ++codigo) {
        typ__configuracao_exame& e = r.exame[codigo];
        // No database is connected, so the protocol id cannot be checked and stays.
        e.int_aquisicao_id_roteiro = int16_t(codigo * 3);
        // SIM is the telling value here: a missing key loads as NAO, so only SIM proves that the
        // flag was stored and read.
        e.str_aquisicao_utilizar_roteiro = QStringLiteral("SIM");
        // The odd-ball view is set only for the types that have it. For BERA the load turns a
        // stored SIM into "---", so setting it for every code would make the saved and loaded
        // records differ.
        if (codigo == EXAME_P300 || codigo == EXAME_MMN)
            e.str_aquisicao_mostrar_raro_frequente = QStringLiteral("SIM");
        // The load accepts only scales it knows: 3µV, for example, is replaced by 1µV. The value
        // used here has to be one that it keeps.
        e.str_aquisicao_valor_escala_automatica = QStringLiteral("7.5µV");
        e.str_inverter_sinal = QStringLiteral("SIM");
        // The formula stays within 1 to 3 and varies between neighbouring codes: codes 1 to 8 give
        // 2, 3, 1, 2, 3, 1, 2, 3.
        e.str_tracado_em_analise = QString::number(codigo % 3 + 1);
        // Codes 1 to 8 give 11 to 18, a different criterion for each type, so a value read from
        // another type's section shows up.
        r.analise[codigo].lng_id_criterio_analise = codigo + 10;
        // The text is built from exam code, channel and key name, so each slot holds a unique
        // value and a swap of exams, channels or keys is caught. A field named X of exam 8,
        // channel 2, gets "8·2·Xµ". Free text is possible because the load takes these channel
        // fields as stored, without checking them.
        for (const campo_canal_exame& c : g_campos_canal_exame)
            for (uint8_t canal : {1, 2})
                (e.*c.membro)[canal] = QStringLiteral("%1·%2·%3µ").arg(codigo).arg(canal).arg(QLatin1String(c.nome));
        // The noise limit must be valid for the save to keep it.
        e.str_limite_ruido = {QString(), QString::number(codigo * 10 + 1), QString::number(codigo * 10 + 2)};
    }
    // Both slots are filled although only the one matching the side in the field name is
    // persisted. That is why the comparison helper picks a single slot for each EEG field.
    for (const campo_canal_exame& c : g_campos_amplificador_eeg)
        for (uint8_t canal : {1, 2})
            (r.exame[9].*c.membro)[canal] = QStringLiteral("EEG %1 %2").arg(canal).arg(QLatin1String(c.nome));
    return r;
}

TEST_F(config_store, SavingThenLoadingGivesBackEveryPersistedField)
{
    g_ini = registro_alterado();
    // The copy is taken before the save because the save may correct the noise limit in g_ini
    // itself. Comparing with the earlier state also reveals a value that the save changed.
    const typ__ini salvo = g_ini;
    ASSERT_TRUE(gsub__Gravar_Registro_Dados());
    // Clearing the record makes sure that what is compared later came from the file and not from
    // memory.
    g_ini = typ__ini{};
    // The reset also emptied the section names, so they are filled in again before the load.
    gsub__carrega_type_ini();
    gsub__Ler_Registro_Dados();
    expect_persisted_equal(g_ini, salvo);
}

TEST_F(config_store, TheIniFileHoldsTheSectionsAndKeysOfTheSettings)
{
    g_ini = g_ini_fabrica;
    gsub__carrega_type_ini();
    ASSERT_TRUE(gsub__Gravar_Registro_Dados());
    // The file is opened with a separate QSettings object, so the layout is checked as stored and
    // not through the program's own load.
    QSettings s(ini_file(), QSettings::IniFormat);
    QStringList esperadas = {QStringLiteral("PATH"), QStringLiteral("Estado do Sistema"),
                             QStringLiteral("Configuracoes Gerais"), QStringLiteral("Configuracoes da Aquisicao"),
                             QStringLiteral("Configuracoes de Impressao"), QStringLiteral("Mapa de Consultas")};
    // Nine exam types with two channel sections each make 18 groups. With the six general sections
    // and the eight analysis sections, 32 groups are expected.
    for (const char* nome : {"BERA", "MLR", "LLR", "P300", "MMN", "SSP", "EcochG", "VEMP", "EEG"}) {
        esperadas << QStringLiteral("Configuracao do Exame - %1 - Canal Esquerdo").arg(QLatin1String(nome))
                  << QStringLiteral("Configuracao do Exame - %1 - Canal Direito").arg(QLatin1String(nome));
        // The EEG gets no analysis section in the file. For EcochG the analysis section is spelled
        // EchohG while the channel sections keep EcochG. Both spellings are part of the stored
        // format, and changing either would make existing settings unreachable.
        if (QLatin1String(nome) != QLatin1String("EEG"))
            esperadas << QStringLiteral("Configuracao da Analise Automatica - %1")
                             .arg(QLatin1String(nome) == QLatin1String("EcochG") ? QStringLiteral("EchohG")
                                                                                 : QLatin1String(nome));
    }
    // Both lists are sorted so that the order of the groups does not matter. The equality then
    // catches a surplus section as well as a missing one.
    QStringList grupos = s.childGroups();
    grupos.sort();
    esperadas.sort();
    EXPECT_EQ(grupos, esperadas);

    // The lambda shares one QSettings object between calls, so beginGroup needs its endGroup;
    // without it the next call would look for its section inside the previous one. The keys come
    // back sorted, and expected lists must be sorted too.
    auto chaves = [&](const QString& grupo) {
        s.beginGroup(grupo);
        QStringList k = s.childKeys();
        s.endGroup();
        k.sort();
        return k;
    };
    EXPECT_EQ(chaves(QStringLiteral("PATH")), QStringList{QStringLiteral("Path Banco de Dados")});
    // sng_gerais_relacao_db_NHL is written to the file but is not among the fields that
    // expect_persisted_equal compares, so this list is where its presence is checked.
    QStringList gerais = {QStringLiteral("byt_gerais_porta_serial"), QStringLiteral("str_gerais_clinica_nome"),
                          QStringLiteral("str_gerais_clinica_endereco"), QStringLiteral("str_gerais_clinica_fone"),
                          QStringLiteral("str_gerais_escala_dB"), QStringLiteral("sng_gerais_relacao_db_NHL"),
                          QStringLiteral("boo_gerais_estou_no_systray"), QStringLiteral("str_gerais_tipo_de_fone"),
                          QStringLiteral("sng_gerais_tipo_de_fone_eartone_atraso")};
    gerais.sort();
    EXPECT_EQ(chaves(QStringLiteral("Configuracoes Gerais")), gerais);
    // The nine keys match the acquisition fields compared in the helper, counting the countdown.
    EXPECT_EQ(chaves(QStringLiteral("Configuracoes da Aquisicao")).size(), 9);
    // 21 is two header lines, five labels and fourteen options and names. A new print setting
    // changes this count.
    EXPECT_EQ(chaves(QStringLiteral("Configuracoes de Impressao")).size(), 21);
    // Five map flags plus the number of days.
    EXPECT_EQ(chaves(QStringLiteral("Mapa de Consultas")).size(), 6);
    // The section mixes fields from two structs: the criterion belongs to analise, the other three
    // to exame. str_faixa_estimulo is absent because the save does not write it.
    QStringList analise = {QStringLiteral("str_aquisicao_mostrar_raro_frequente"),
                           QStringLiteral("str_aquisicao_utilizar_roteiro"),
                           QStringLiteral("int_aquisicao_id_roteiro"), QStringLiteral("lng_id_criterio_analise")};
    analise.sort();
    EXPECT_EQ(chaves(QStringLiteral("Configuracao da Analise Automatica - EchohG")), analise);
    // These three fields exist once per exam in the record, yet they are stored in each channel
    // section beside the real per-channel keys.
    QStringList canal = {QStringLiteral("str_tracado_em_analise"),
                         QStringLiteral("str_aquisicao_valor_escala_automatica"), QStringLiteral("str_inverter_sinal")};
    for (const campo_canal_exame& c : g_campos_canal_exame)
        canal << QString::fromLatin1(c.nome);
    canal.sort();
    EXPECT_EQ(chaves(QStringLiteral("Configuracao do Exame - MMN - Canal Direito")), canal);
    // The left section holds the left amplifier keys and nothing else, without the exam-wide
    // fields of the other types. The list is written in sorted order because chaves returns it
    // sorted.
    EXPECT_EQ(chaves(QStringLiteral("Configuracao do Exame - EEG - Canal Esquerdo")),
              (QStringList{QStringLiteral("str_canal_esquerdo_filtro_notch"),
                           QStringLiteral("str_canal_esquerdo_filtro_passa_altas"),
                           QStringLiteral("str_canal_esquerdo_filtro_passa_baixas"),
                           QStringLiteral("str_canal_esquerdo_fundo_escala")}));
    EXPECT_EQ(chaves(QStringLiteral("Configuracao do Exame - EEG - Canal Direito")).size(), 4);
    // Values as the system writes them.
    EXPECT_EQ(s.value(QStringLiteral("Configuracoes Gerais/sng_gerais_tipo_de_fone_eartone_atraso")).toString(),
              QStringLiteral("0,9"));
    // The flag is stored as a word, not as 0 or 1. False is written as "taskbar", and on load only
    // the exact text "systray" gives true.
    EXPECT_EQ(s.value(QStringLiteral("Configuracoes Gerais/boo_gerais_estou_no_systray")).toString(),
              QStringLiteral("taskbar"));
    EXPECT_EQ(s.value(QStringLiteral("Configuracao do Exame - BERA - Canal Esquerdo/str_canal_esquerdo_fundo_escala"))
                  .toString(),
              QStringLiteral("50µV"));
}

TEST_F(config_store, AStoredStimulusRangeInTheAccentedSectionServesEveryExamType)
{
    grava(QStringLiteral("Análise Automática"), QStringLiteral("str_faixa_estimulo"), QStringLiteral("010-130"));
    gsub__Ler_Registro_Dados();
    // One stored range overrides the separate factory ranges of all eight types.
    for (uint8_t codigo = 1; codigo <= 8; ++codigo)
        EXPECT_EQ(g_ini.analise[codigo].str_faixa_estimulo, QStringLiteral("010-130")) << int(codigo);
    // The save does not write it back.
    platform::registro_usar_arquivo(dir.file(QStringLiteral("outro.ini")));
    // The store has just been switched to a second file. In the first one the section written by
    // grava would still be there, and the check below could not tell what the save itself wrote.
    ASSERT_TRUE(gsub__Gravar_Registro_Dados());
    QSettings s(dir.file(QStringLiteral("outro.ini")), QSettings::IniFormat);
    EXPECT_FALSE(s.childGroups().contains(QStringLiteral("Análise Automática")));
}

// One case of the repair table: a raw text put under one key of one section, and the value that
// the loaded record must show for it.
struct Reparo {
    // The name serves both as failure message and as file name of the case's store, so it must be
    // unique and contain only characters allowed in a file name.
    const char* nome;
    QString secao;
    QString chave;
    QString guardado;
    // The getter returns text so that numeric, boolean and string fields fit in one table. A
    // boolean therefore shows as "1" or "0".
    std::function<QString(const typ__ini&)> campo;
    QString esperado;
};

QString secao_analise(uint8_t c) { return secao::analise(c); }
QString secao_canal(uint8_t c, uint8_t canal) { return secao::canal(c, canal); }

TEST_F(config_store, TheLoadRepairsStoredValues)
{
    const QString G = secao::CONFIGURACOES_GERAIS, A = secao::CONFIGURACOES_AQUISICAO,
                  I = secao::CONFIGURACOES_IMPRESSAO, M = secao::MAPA_CONSULTAS;
    // Port rule: blanks around the number are ignored and 1 to 16 is kept. Anything else, whether
    // 0, 17, 300 or the text COM3, becomes port 1.
    auto porta = [](const typ__ini& r) { return QString::number(r.byt_gerais_porta_serial); };
    // Scale rule: blanks and letter case are ignored, so "nhl" gives NHL and " spl " gives SPL. An
    // unknown scale falls back to SPL.
    auto escala = [](const typ__ini& r) { return r.str_gerais_escala_dB; };
    // Countdown rule: 1 to 300 is kept, with or without blanks around it. 0, 301 and text that is
    // not a number become 5.
    auto cronometro = [](const typ__ini& r) { return QString::number(r.int_gerais_tempo_cronometro); };
    // Criterion rule: " 3 " is read as 3, while text and a number as large as 70000 fall back to
    // 1. Index 1 is BERA.
    auto criterio_bera = [](const typ__ini& r) { return QString::number(r.analise[1].lng_id_criterio_analise); };
    // The code is captured by value because the returned lambda is called after raro has ended; a
    // reference to the parameter would dangle by then.
    auto raro = [](uint8_t c) {
        return [c](const typ__ini& r) { return r.exame[c].str_aquisicao_mostrar_raro_frequente; };
    };
    // Yes/no settings do not share one rule. The acquisition grid ignores blanks and case, so "
    // sim" gives SIM. The odd-ball view ignores blanks but not case, so "sim" gives NAO. The map
    // detail needs an exact match, and "NAO " falls back to the factory SIM. Moving a key to
    // another reader can therefore change what existing files load as.
    const Reparo casos[] = {
        {"port with blanks", G, chave::byt_gerais_porta_serial, QStringLiteral(" 7 "), porta, QStringLiteral("7")},
        {"port 0", G, chave::byt_gerais_porta_serial, QStringLiteral("0"), porta, QStringLiteral("1")},
        {"port 11 from the device search", G, chave::byt_gerais_porta_serial, QStringLiteral("11"), porta, QStringLiteral("11")},
        {"port 16", G, chave::byt_gerais_porta_serial, QStringLiteral("16"), porta, QStringLiteral("16")},
        {"port 17", G, chave::byt_gerais_porta_serial, QStringLiteral("17"), porta, QStringLiteral("1")},
        {"port COM3", G, chave::byt_gerais_porta_serial, QStringLiteral("COM3"), porta, QStringLiteral("1")},
        {"port 300 would overflow", G, chave::byt_gerais_porta_serial, QStringLiteral("300"), porta, QStringLiteral("1")},
        {"scale lower case", G, chave::str_gerais_escala_dB, QStringLiteral("nhl"), escala, QStringLiteral("NHL")},
        {"scale blanks", G, chave::str_gerais_escala_dB, QStringLiteral(" spl "), escala, QStringLiteral("SPL")},
        {"scale unknown", G, chave::str_gerais_escala_dB, QStringLiteral("dB"), escala, QStringLiteral("SPL")},
        {"systray exact", G, chave::boo_gerais_estou_no_systray, QStringLiteral("systray"),
         [](const typ__ini& r) { return QString::number(r.boo_gerais_estou_no_systray); }, QStringLiteral("1")},
        {"systray other case", G, chave::boo_gerais_estou_no_systray, QStringLiteral("Systray"),
         [](const typ__ini& r) { return QString::number(r.boo_gerais_estou_no_systray); }, QStringLiteral("0")},
        {"delay with comma", G, chave::sng_gerais_tipo_de_fone_eartone_atraso, QStringLiteral("1,5"),
         [](const typ__ini& r) { return QString::number(r.sng_gerais_tipo_de_fone_eartone_atraso); }, QStringLiteral("1.5")},
        {"delay not a number", G, chave::sng_gerais_tipo_de_fone_eartone_atraso, QStringLiteral("abc"),
         [](const typ__ini& r) { return QString::number(r.sng_gerais_tipo_de_fone_eartone_atraso); }, QStringLiteral("0.9")},
        {"averaging mode capital", A, chave::str_aquisicao_tipo_promediacao, QStringLiteral("Validas"),
         [](const typ__ini& r) { return r.str_aquisicao_tipo_promediacao; }, QStringLiteral("validas")},
        {"averaging mode programadas", A, chave::str_aquisicao_tipo_promediacao, QStringLiteral("programadas"),
         [](const typ__ini& r) { return r.str_aquisicao_tipo_promediacao; }, QStringLiteral("programadas")},
        {"grid lower case becomes SIM", A, chave::str_aquisicao_utilizar_grade, QStringLiteral(" sim"),
         [](const typ__ini& r) { return r.str_aquisicao_utilizar_grade; }, QStringLiteral("SIM")},
        {"grid other becomes NAO", A, chave::str_aquisicao_filtro_digital, QStringLiteral("talvez"),
         [](const typ__ini& r) { return r.str_aquisicao_filtro_digital; }, QStringLiteral("NAO")},
        {"logo lower case is the factory value", I, chave::str_impressao_logotipo, QStringLiteral("sim"),
         [](const typ__ini& r) { return r.str_impressao_logotipo; }, QStringLiteral("NAO")},
        {"print grid lower case", I, chave::str_impressao_utilizar_grade, QStringLiteral("nao"),
         [](const typ__ini& r) { return r.str_impressao_utilizar_grade; }, QStringLiteral("NAO")},
        {"map detail exact", M, chave::str_mapa_detalhes, QStringLiteral("NAO"),
         [](const typ__ini& r) { return r.str_mapa_detalhes; }, QStringLiteral("NAO")},
        {"map detail blank", M, chave::str_mapa_detalhes, QStringLiteral("NAO "),
         [](const typ__ini& r) { return r.str_mapa_detalhes; }, QStringLiteral("SIM")},
        {"countdown 0", A, chave::int_gerais_tempo_cronometro, QStringLiteral("0"), cronometro, QStringLiteral("5")},
        {"countdown 301", A, chave::int_gerais_tempo_cronometro, QStringLiteral("301"), cronometro, QStringLiteral("5")},
        {"countdown 300", A, chave::int_gerais_tempo_cronometro, QStringLiteral("300"), cronometro, QStringLiteral("300")},
        {"countdown 1 with blanks", A, chave::int_gerais_tempo_cronometro, QStringLiteral(" 1 "), cronometro, QStringLiteral("1")},
        {"countdown text", A, chave::int_gerais_tempo_cronometro, QStringLiteral("dez"), cronometro, QStringLiteral("5")},
        {"marks tick", A, chave::str_aquisicao_tipo_marcacao_analise, QStringLiteral(" tick "),
         [](const typ__ini& r) { return r.str_aquisicao_tipo_marcacao_analise; }, QStringLiteral("TICK")},
        {"marks other", A, chave::str_aquisicao_tipo_marcacao_analise, QStringLiteral("X"),
         [](const typ__ini& r) { return r.str_aquisicao_tipo_marcacao_analise; }, QStringLiteral("SIMBOLOGIA")},
        {"map days", M, chave::int_mapa_apenas_data_dias, QStringLiteral("30"),
         [](const typ__ini& r) { return QString::number(r.int_mapa_apenas_data_dias); }, QStringLiteral("30")},
        {"map days not a number", M, chave::int_mapa_apenas_data_dias, QStringLiteral("trinta"),
         [](const typ__ini& r) { return QString::number(r.int_mapa_apenas_data_dias); }, QStringLiteral("0")},
        {"map days too large", M, chave::int_mapa_apenas_data_dias, QStringLiteral("40000"),
         [](const typ__ini& r) { return QString::number(r.int_mapa_apenas_data_dias); }, QStringLiteral("0")},
        {"BERA has no odd-ball view", secao_analise(1), chave::str_aquisicao_mostrar_raro_frequente,
         QStringLiteral("SIM"), raro(1), QStringLiteral("---")},
        {"P300 odd-ball view trimmed", secao_analise(4), chave::str_aquisicao_mostrar_raro_frequente,
         QStringLiteral(" SIM "), raro(4), QStringLiteral("SIM")},
        {"MMN odd-ball view lower case", secao_analise(5), chave::str_aquisicao_mostrar_raro_frequente,
         QStringLiteral("sim"), raro(5), QStringLiteral("NAO")},
        {"protocol flag", secao_analise(2), chave::str_aquisicao_utilizar_roteiro, QStringLiteral(" SIM"),
         [](const typ__ini& r) { return r.exame[2].str_aquisicao_utilizar_roteiro; }, QStringLiteral("SIM")},
        {"criterion with blanks", secao_analise(1), chave::lng_id_criterio_analise, QStringLiteral(" 3 "),
         criterio_bera, QStringLiteral("3")},
        {"criterion text", secao_analise(1), chave::lng_id_criterio_analise, QStringLiteral("um"),
         criterio_bera, QStringLiteral("1")},
        {"criterion too large", secao_analise(1), chave::lng_id_criterio_analise, QStringLiteral("70000"),
         criterio_bera, QStringLiteral("1")},
        {"EcochG analysis keys live in EchohG", QStringLiteral("Configuracao da Analise Automatica - EchohG"),
         chave::lng_id_criterio_analise, QStringLiteral("4"),
         [](const typ__ini& r) { return QString::number(r.analise[7].lng_id_criterio_analise); }, QStringLiteral("4")},
        {"protocol id text", secao_analise(3), chave::int_aquisicao_id_roteiro, QStringLiteral("x"),
         [](const typ__ini& r) { return QString::number(r.exame[3].int_aquisicao_id_roteiro); }, QStringLiteral("0")},
        {"display scale valid", secao_canal(2, 2), chave::str_aquisicao_valor_escala_automatica,
         QStringLiteral("1.5µV"), [](const typ__ini& r) { return r.exame[2].str_aquisicao_valor_escala_automatica; },
         QStringLiteral("1.5µV")},
        {"display scale invalid", secao_canal(2, 2), chave::str_aquisicao_valor_escala_automatica,
         QStringLiteral("3µV"), [](const typ__ini& r) { return r.exame[2].str_aquisicao_valor_escala_automatica; },
         QStringLiteral("1µV")},
        {"invert trimmed", secao_canal(6, 2), chave::str_inverter_sinal, QStringLiteral("SIM "),
         [](const typ__ini& r) { return r.exame[6].str_inverter_sinal; }, QStringLiteral("SIM")},
        {"channel field as stored", secao_canal(8, 2), QStringLiteral("str_janela_temporal"), QStringLiteral("qualquer"),
         [](const typ__ini& r) { return r.exame[8].str_janela_temporal[2]; }, QStringLiteral("qualquer")},
        {"EEG left amplifier", secao_canal(9, 1), QStringLiteral("str_canal_esquerdo_fundo_escala"),
         QStringLiteral("10µV"), [](const typ__ini& r) { return r.exame[9].str_canal_esquerdo_fundo_escala[1]; },
         QStringLiteral("10µV")},
        {"EEG right section ignores left keys", secao_canal(9, 2), QStringLiteral("str_canal_esquerdo_fundo_escala"),
         QStringLiteral("10µV"), [](const typ__ini& r) { return r.exame[9].str_canal_esquerdo_fundo_escala[2]; },
         QString()},
    };
    // Each case gets its own file, so a value stored by an earlier case cannot influence a later
    // one.
    for (const Reparo& c : casos) {
        platform::registro_usar_arquivo(dir.file(QStringLiteral("%1.ini").arg(QLatin1String(c.nome))));
        // The value is written after the switch of file, so it lands in the store that the load
        // below reads.
        grava(c.secao, c.chave, c.guardado);
        // The record is emptied and its section names are refilled before each load, so a result
        // cannot be left over from the previous case.
        g_ini = typ__ini{};
        gsub__carrega_type_ini();
        gsub__Ler_Registro_Dados();
        EXPECT_EQ(c.campo(g_ini), c.esperado) << c.nome;
    }
}

// The exam-wide fields have one place in the record but a copy in both channel sections. When the
// copies disagree the right section wins, so a change made by hand only in the left section has no
// effect.
TEST_F(config_store, TheRightChannelSectionDecidesTheExamWideFields)
{
    grava(secao::canal(1, 1), chave::str_tracado_em_analise, QStringLiteral("2"));
    grava(secao::canal(1, 2), chave::str_tracado_em_analise, QStringLiteral("3"));
    grava(secao::canal(1, 1), chave::str_inverter_sinal, QStringLiteral("SIM"));
    gsub__Ler_Registro_Dados();
    // Left holds 2 and right holds 3, so 3 is the result.
    EXPECT_EQ(g_ini.exame[1].str_tracado_em_analise, QStringLiteral("3"));
    // The right section has no value: its default (the factory "NAO") decides.
    EXPECT_EQ(g_ini.exame[1].str_inverter_sinal, QStringLiteral("NAO"));
}

TEST_F(config_store, ValuesThatDoNotConvertDoNotStopTheRestOfTheLoad)
{
    // Three numbers that cannot be used sit in three different sections, beside two good channel
    // values. The good values must still arrive, so a failed conversion may affect only its own
    // field.
    grava(secao::CONFIGURACOES_GERAIS, chave::sng_gerais_tipo_de_fone_eartone_atraso, QStringLiteral("abc"));
    grava(secao::MAPA_CONSULTAS, chave::int_mapa_apenas_data_dias, QStringLiteral("99999999"));
    grava(secao::analise(2), chave::lng_id_criterio_analise, QStringLiteral("1e10"));
    grava(secao::canal(8, 2), QStringLiteral("str_janela_temporal"), QStringLiteral("50ms"));
    grava(secao::canal(9, 2), QStringLiteral("str_canal_direito_filtro_notch"), QStringLiteral("NAO"));
    gsub__Ler_Registro_Dados();
    EXPECT_FLOAT_EQ(g_ini.sng_gerais_tipo_de_fone_eartone_atraso, 0.9f);
    // The fallback depends on the field: an unusable number of days becomes 0, while an unusable
    // criterion becomes 1.
    EXPECT_EQ(g_ini.int_mapa_apenas_data_dias, 0);
    EXPECT_EQ(g_ini.analise[2].lng_id_criterio_analise, 1);
    EXPECT_EQ(g_ini.exame[8].str_janela_temporal[2], QStringLiteral("50ms"));
    EXPECT_EQ(g_ini.exame[9].str_canal_direito_filtro_notch[2], QStringLiteral("NAO"));
    // And the record then validates as a whole.
    for (uint8_t codigo = 0; codigo <= 9; ++codigo)
        for (uint8_t canal : {1, 2})
            gsub__validar_configuracao_exames_typ_ini(codigo, canal, g_ini, g_ini_fabrica);
    EXPECT_EQ(g_ini.exame[8].str_janela_temporal[2], QStringLiteral("50ms"));
    // Only the right channel had a stored window. The left one ends up with 100ms, so the stored
    // 50ms does not spill over to the other channel.
    EXPECT_EQ(g_ini.exame[8].str_janela_temporal[1], QStringLiteral("100ms"));
}

TEST_F(config_store, TheNoiseLimitIsCorrectedBeforeItIsWritten)
{
    struct Caso { const char* guardado; const char* esperado; };
    // Whole numbers from 1 to 100 are kept; 0, 101, 150, text and an empty value become 90.
    // "100,4" is kept with its comma and decimals although it is above 100, so the upper limit is
    // not a strict comparison of the exact value with 100, and accepted text is not rewritten.
    const Caso casos[] = {{"150", "90"}, {"0", "90"}, {"101", "90"}, {"abc", "90"}, {"", "90"},
                          {"1", "1"}, {"100", "100"}, {"55", "55"}, {"100,4", "100,4"}};
    for (const Caso& c : casos) {
        // Each pass starts again from the factory record, so the only unusual value is the right
        // channel limit of exam 3.
        g_ini = g_ini_fabrica;
        gsub__carrega_type_ini();
        g_ini.exame[3].str_limite_ruido[2] = QString::fromLatin1(c.guardado);
        ASSERT_TRUE(gsub__Gravar_Registro_Dados());
        EXPECT_EQ(le(secao::canal(3, 2), QStringLiteral("str_limite_ruido")), QString::fromLatin1(c.esperado))
            << c.guardado;
        // The save corrects the record in memory as well as the file, so both agree afterwards
        // without a new load.
        EXPECT_EQ(g_ini.exame[3].str_limite_ruido[2], QString::fromLatin1(c.esperado)) << c.guardado;
        // The left channel was not touched and must still hold 90, which shows that a correction
        // on one channel does not alter the other.
        EXPECT_EQ(le(secao::canal(3, 1), QStringLiteral("str_limite_ruido")), QStringLiteral("90"));
    }
}

// Writing the exam-wide fields to both sections keeps the two copies equal. The load lets the
// right section decide, so leaving that one out would lose the change.
TEST_F(config_store, BothChannelSectionsReceiveTheExamWideFields)
{
    g_ini = g_ini_fabrica;
    gsub__carrega_type_ini();
    // The three values are ones the load also accepts, so the texts below are expected in the file
    // exactly as set here.
    g_ini.exame[5].str_tracado_em_analise = QStringLiteral("2");
    g_ini.exame[5].str_aquisicao_valor_escala_automatica = QStringLiteral("5µV");
    g_ini.exame[5].str_inverter_sinal = QStringLiteral("SIM");
    ASSERT_TRUE(gsub__Gravar_Registro_Dados());
    for (uint8_t canal : {1, 2}) {
        EXPECT_EQ(le(secao::canal(5, canal), chave::str_tracado_em_analise), QStringLiteral("2"));
        EXPECT_EQ(le(secao::canal(5, canal), chave::str_aquisicao_valor_escala_automatica), QStringLiteral("5µV"));
        EXPECT_EQ(le(secao::canal(5, canal), chave::str_inverter_sinal), QStringLiteral("SIM"));
    }
    EXPECT_EQ(le(secao::CONFIGURACOES_GERAIS, chave::str_gerais_tipo_de_fone), QStringLiteral("E-A-RTONE 3A"));
}

TEST_F(config_store, AStoreThatCannotBeWrittenIsReported)
{
    // An ordinary file is created and then used as if it were a folder in the path of the store.
    // No file can be created below it, so the save fails without relying on access rights, which
    // may not stop a privileged user.
    ASSERT_TRUE(testsupport::write_file(dir.file(QStringLiteral("arquivo")), "x"));
    platform::registro_usar_arquivo(dir.file(QStringLiteral("arquivo/Quorvel 2.2.ini")));
    // The script object has to exist before the save, because it collects the message texts that
    // are checked afterwards.
    platform::PromptScript script;
    g_ini = g_ini_fabrica;
    EXPECT_FALSE(gsub__Gravar_Registro_Dados());
    // ASSERT is needed here because the next line reads element 0, which does not exist when no
    // message was shown. The exact count also rules out a separate message for each key that
    // failed.
    ASSERT_EQ(script.message_texts().size(), 1);
    EXPECT_TRUE(script.message_texts()[0].contains(QStringLiteral("[gsub__Gravar_Registro_Dados]")));
}

// No fixture is used: the names are built in a local record, without a store or g_ini.
TEST(config_sections, SectionNamesPerExamType)
{
    // The record starts out default constructed, so the names checked below can come only from the
    // call that follows.
    typ__ini r;
    gsub__carrega_type_ini(r);
    EXPECT_EQ(r.exame[7].str_secao_canal[1], QStringLiteral("Configuracao do Exame - EcochG - Canal Esquerdo"));
    EXPECT_EQ(r.exame[7].str_secao_canal[2], QStringLiteral("Configuracao do Exame - EcochG - Canal Direito"));
    EXPECT_EQ(r.analise[7].str_secao_analise, QStringLiteral("Configuracao da Analise Automatica - EchohG"));
    // The EEG has an analysis section name in the record even though the save creates no such
    // section in the file.
    EXPECT_EQ(r.analise[9].str_secao_analise, QStringLiteral("Configuracao da Analise Automatica - EEG"));
    // Code 0 stands for no exam type, so its section names stay empty.
    EXPECT_EQ(r.exame[0].str_secao_canal, str_canais{});
    EXPECT_EQ(r.analise[0].str_secao_analise, QString());
    EXPECT_EQ(chave::porta_serial(3), QStringLiteral("COM3"));
}

} // namespace
