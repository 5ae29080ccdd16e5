// The tables and rows a new database starts with: the schema of the
// installed database of the previous release, which the upgrade then
// brings to the current one exactly as it does for a database in use.
#include "database/database.h"
#include "database/database_internal.h"

#include "platform/arquivo_privado.h"
#include "platform/error_box.h"
#include "platform/string_table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>

namespace database {

namespace {

// Declared types: TEXT for texts and memos, INTEGER for keys, counters and
// flags, REAL for singles, BLOB for the 8-bit sample texts.
const char* const kInstalledTables[] = {
    "CREATE TABLE paciente (id_paciente INTEGER PRIMARY KEY, nome TEXT, "
    "id_Sexo INTEGER, nascimento TEXT, Endereco TEXT, Telefone TEXT, Bairro TEXT, Cidade TEXT, "
    "CEP TEXT, Estado TEXT)",

    "CREATE TABLE Sexo (Id_Sexo INTEGER PRIMARY KEY, Sexo TEXT)",

    "CREATE TABLE clinica (id_clinica INTEGER PRIMARY KEY, nome TEXT, "
    "endereco TEXT, telefone TEXT, bairro TEXT, cidade TEXT, cep TEXT, estado TEXT)",

    "CREATE TABLE consulta (id_indice_consulta INTEGER PRIMARY KEY, id_consulta INTEGER, "
    "id_paciente INTEGER, data TEXT, id_clinica INTEGER, Id_Ultimo_Tipo_Exame INTEGER, "
    "str_ultimo_exame_BERA_selecionado TEXT, str_ultimo_exame_MLR_selecionado TEXT, "
    "str_ultimo_exame_LLR_selecionado TEXT, str_ultimo_exame_P300_selecionado TEXT, "
    "str_ultimo_exame_MMN_selecionado TEXT, str_ultimo_exame_SSP_selecionado TEXT, "
    "str_ultimo_exame_ECOCHG_selecionado TEXT, str_eeg_sinal_ouvido_esquerdo BLOB, "
    "str_eeg_sinal_ouvido_direito BLOB)",

    "CREATE TABLE Consulta_Historicos (id_consulta_historicos INTEGER PRIMARY KEY, "
    "id_indice_consulta INTEGER, id_tipo_exame INTEGER, Diagnostico TEXT, Historia_Clinica TEXT, "
    "Avaliacao_Final TEXT)",

    "CREATE TABLE Consulta_Lista_de_exames (Id_indice_lista_exames INTEGER PRIMARY KEY, "
    "Id_indice_consulta INTEGER, Id_Tipo_Exame INTEGER, Id_Exame INTEGER, "
    "Id_Configuracao_Exame INTEGER, Id_Criterio_Analise INTEGER, Id_faixa INTEGER, "
    "str_ouvido_visualizado TEXT, boo_checked_lista_exames INTEGER, boo_filtro_digital INTEGER, "
    "boo_linhas_comparacao INTEGER, boo_mostrar_raro_frequente INTEGER, "
    "str_posicao_X_linha_1 TEXT, str_posicao_X_linha_2 TEXT, str_posicao_X_linha_3 TEXT)",

    "CREATE TABLE Consulta_Sinais_aquisitados (Id_Sinais_Aquisitados INTEGER PRIMARY KEY, "
    "Id_indice_lista_exames INTEGER, Id_Canal INTEGER, Str_Sinal_Aquisitado BLOB, "
    "Str_Estimulos_Gerados TEXT, Str_Estimulos_Promediados TEXT, Sng_Offset_Sinal REAL, "
    "Str_Fundo_Escala_Sinal_Aquisitado TEXT, Str_Fundo_Escala_Visualizacao_Aquisicao TEXT)",

    // The previous release kept a plain key here; the upgrade rebuilds it.
    "CREATE TABLE Consulta_Resultados_analise (id_indice_resultados INTEGER PRIMARY KEY, "
    "Id_Sinais_Aquisitados INTEGER, Id_canal INTEGER, Pico_analise INTEGER, Analise INTEGER, "
    "Latencia REAL, Amplitude_resultante REAL, Latencia_vale REAL, Amplitude_vale REAL, "
    "Amplitude_pico REAL)",

    "CREATE TABLE Configuracao_Exame (Id_Configuracao_Exame INTEGER PRIMARY KEY, "
    "Str_Tipo_Exame TEXT, str_ouvido TEXT, "
    "Str_Frequencia TEXT, Str_Promediacoes TEXT, Str_Estimulo TEXT, Str_Mascaramento TEXT, "
    "Str_Paradigma TEXT, Str_Tipo_Estimulo TEXT, Str_Limite_Ruido TEXT, Str_Janela_Temporal TEXT, "
    "Str_promediacao_interna TEXT, Str_Taxa_Aquisicao TEXT, "
    "str_click_duracao TEXT, Str_Click_Polaridade TEXT, "
    "Str_Trapezio_Polaridade TEXT, Str_Trapezio_Duracao TEXT, Str_Trapezio_Subida TEXT, "
    "Str_Trapezio_descida TEXT, Str_Trapezio_Plato TEXT, "
    "Str_Tom_Envoltoria TEXT, Str_Tom_Polaridade TEXT, Str_Tom_Frequencia TEXT, Str_Tom_Ciclos TEXT, "
    "Str_Tom_Subida TEXT, Str_Tom_Descida TEXT, Str_Tom_Plato TEXT, "
    "Str_Tom_Raro_Envoltoria TEXT, Str_Tom_Raro_Frequencia TEXT, Str_Tom_Raro_Ciclos TEXT, "
    "Str_Tom_Raro_Subida TEXT, Str_Tom_Raro_Descida TEXT, Str_Tom_Raro_Plato TEXT, "
    "Str_Tom_Freq_Envoltoria TEXT, Str_Tom_Freq_Frequencia TEXT, Str_Tom_Freq_Ciclos TEXT, "
    "Str_Tom_Freq_Subida TEXT, Str_Tom_Freq_Descida TEXT, Str_Tom_Freq_Plato TEXT, "
    "Str_Tom_Raro_Freq_Polaridade TEXT, "
    "Str_Canal_Esquerdo_Fundo_Escala TEXT, Str_Canal_Esquerdo_Filtro_Passa_Altas TEXT, "
    "Str_Canal_Esquerdo_Filtro_Passa_Baixas TEXT, Str_Canal_Esquerdo_Filtro_Notch TEXT, "
    "Str_Canal_Direito_Fundo_Escala TEXT, Str_Canal_Direito_Filtro_Passa_Altas TEXT, "
    "Str_Canal_Direito_Filtro_Passa_Baixas TEXT, Str_Canal_Direito_Filtro_Notch TEXT, "
    "Str_Canal_3_Fundo_Escala TEXT, Str_Canal_3_Filtro_Passa_Altas TEXT, "
    "Str_Canal_3_Filtro_Passa_Baixas TEXT, Str_Canal_3_Filtro_Notch TEXT, "
    "Str_Canal_4_Fundo_Escala TEXT, Str_Canal_4_Filtro_Passa_Altas TEXT, "
    "Str_Canal_4_Filtro_Passa_Baixas TEXT, Str_Canal_4_Filtro_Notch TEXT)",

    "CREATE TABLE roteiros (id_roteiro INTEGER PRIMARY KEY, Nome TEXT, "
    "id_tipo_exame INTEGER)",

    "CREATE TABLE roteiros_dados (id_roteiro_dados INTEGER PRIMARY KEY, id_roteiro INTEGER, "
    "id_exame INTEGER, Id_Configuracao_Exame INTEGER, id_canal INTEGER, Numero_de_vezes TEXT)",

    "CREATE TABLE Criterio_Analise (id_criterio_analise INTEGER PRIMARY KEY, "
    "Nome TEXT, id_tipo_exame INTEGER)",

    "CREATE TABLE Criterio_Analise_Dados (id_faixa INTEGER PRIMARY KEY, id_criterio_analise INTEGER, "
    "FaixaEstimulo TEXT, id_sexo INTEGER, idade_minima REAL, idade_maxima REAL, "
    "Str_Tipo_Estimulo TEXT, Str_Click_Polaridade TEXT, Str_Trapezio_Polaridade TEXT, "
    "Str_Tom_Envoltoria TEXT, Str_Tom_Polaridade TEXT, Str_Tom_Raro_Envoltoria TEXT, "
    "Str_Tom_Raro_Freq_Polaridade TEXT, Str_Tom_Freq_Envoltoria TEXT, padrao INTEGER)",

    "CREATE TABLE Criterio_Analise_Dados_Picos (Id_Dados_Picos INTEGER PRIMARY KEY, "
    "id_faixa INTEGER, Tipo_dado INTEGER, Pico_1 REAL, Pico_2 REAL, Pico_3 REAL, Pico_4 REAL, "
    "Pico_5 REAL, Pico_6 REAL, Pico_7 REAL, Pico_8 REAL)",

    "CREATE TABLE Tipo_Exame (Id_Tipo_Exame INTEGER PRIMARY KEY, Tipo_Exame TEXT, [key] TEXT)",

    "CREATE TABLE informacoes_gerais (id_informacoes_gerais INTEGER PRIMARY KEY, "
    "Versao_MDB TEXT, Tipo_Sistema TEXT)",

    "CREATE TABLE logotipo (imagem_Logotipo BLOB)",

    "CREATE TABLE diagnosticos (id_diagnostico INTEGER PRIMARY KEY, diagnostico TEXT)",
    "CREATE TABLE historia_clinica (id_historia_clinica INTEGER PRIMARY KEY, historia_clinica TEXT)",
    "CREATE TABLE Avaliacao_final (id_Avaliacao_final INTEGER PRIMARY KEY, Avaliacao_final TEXT)",
};

struct TipoExame {
    int id;
    const char* nome;
    const char* key;
};
// Rows 1 to 8 come with the installed database; EEG (9) and EOA (10) are
// added by the upgrade, as on the databases of the previous release.
const TipoExame kInstalledExamTypes[] = {
    {1, "BERA", "key_bera"}, {2, "MLR", "key_mlr"}, {3, "LLR", "key_llr"},
    {4, "P300", "key_p300"}, {5, "MMN", "key_mmn"}, {6, "SSP", "key_ssp"},
    {7, "EcochG", "key_ecochg"}, {8, "VEMP", "key_vemp"},
};

} // namespace

void exec_sql(const QString& sql, const QVariantList& values)
{
    exec_on(cnt_banco(), sql, values);
}

void write_installed_schema(const QString& connection)
{
    QSqlDatabase db = QSqlDatabase::database(connection, false);
    TransactionGuard t(db);
    for (const char* ddl : kInstalledTables)
        exec_on(db, QString::fromLatin1(ddl));
    for (const auto& e : kInstalledExamTypes)
        exec_on(db, QStringLiteral("INSERT INTO Tipo_Exame (Id_Tipo_Exame, Tipo_Exame, [key]) VALUES (?,?,?)"),
                {e.id, QString::fromLatin1(e.nome), QString::fromLatin1(e.key)});
    exec_on(db, QStringLiteral("INSERT INTO Sexo (Id_Sexo, Sexo) VALUES (1,'Masculino'),(2,'Feminino')"));
    exec_on(db, QStringLiteral("INSERT INTO informacoes_gerais (id_informacoes_gerais, Versao_MDB, "
                               "Tipo_Sistema) VALUES (1,'2.1.1','QVR21')"));
    exec_on(db, QStringLiteral("INSERT INTO Criterio_Analise (id_criterio_analise, Nome, id_tipo_exame) "
                               "VALUES (1,'Quorvel-Pirov-Adultos',1)"));
    t.commit();
}

bool create_installed_database(const QString& path)
{
    const QFileInfo target(path);
    if (target.exists())
        return false;
    QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.QUORVEL-novo-XXXXXX"));
    if (!temp.open())
        return false;
    const QString temp_path = temp.fileName();
    // Made the owner's alone; in a shared data folder the group's too, so
    // that every user's copy can open it (the owner's alone if that fails).
    platform::tornar_privado(temp_path);
    const QString connection = QStringLiteral("quorvel_criacao");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(temp_path);
        if (db.open()) {
            register_name_collation(db);
            try {
                write_installed_schema(connection);
                ok = true;
            } catch (const std::exception&) {
                ok = false;
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    if (!ok)
        return false;
    // QFile::rename never replaces an existing file: a database that
    // appeared meanwhile stays.
    if (!QFile::rename(temp_path, path))
        return false;
    temp.setAutoRemove(false);
    return true;
}

FirstStartResult prepare_first_start_database(const QString& data_folder)
{
    const QString file = database_file(data_folder);
    if (QFileInfo::exists(file))
        return FirstStartResult::AlreadyThere;
    // A folder made for the data (the user's data location) is the owner's
    // alone (or its shared parent's group's too); an existing one (the
    // program folder) keeps its mode.
    const bool pasta = QFileInfo(data_folder).isDir() || platform::criar_pasta_privada(data_folder);
    FirstStartResult result = pasta ? FirstStartResult::HeldByAnother : FirstStartResult::Failed;
    const auto criar = [&] {
        if (QFileInfo::exists(file))
            result = FirstStartResult::AlreadyThere;
        else
            result = create_installed_database(file) ? FirstStartResult::Created : FirstStartResult::Failed;
    };
    // Another copy may be making, converting or putting back the database
    // there at this moment: the folder is held first (waited for while that
    // copy holds it alone), and the database made only while this copy
    // holds it alone, so that no copy started beside it makes one too.
    if (pasta && segura_pasta())
        segura_pasta()(data_folder, criar);
    else if (pasta)
        criar();
    // Held by another copy: the file that copy left, if any, is the database.
    if (result == FirstStartResult::HeldByAnother && QFileInfo::exists(file))
        result = FirstStartResult::AlreadyThere;
    if (result == FirstStartResult::Failed)
        platform::gsub__erro_padrao(QStringLiteral("prepare_first_start_database"),
                                    QStringLiteral("bas__22_banco_dados"), 75,
                                    platform::LoadResString(30514) +
                                        QDir::toNativeSeparators(file),
                                    true);
    return result;
}

QString current_create_statement(const QString& table)
{
    QSqlQuery q(cnt_banco());
    q.prepare(QStringLiteral("SELECT sql FROM sqlite_master WHERE type='table' AND name=? COLLATE NOCASE"));
    q.addBindValue(table);
    if (q.exec() && q.next())
        return q.value(0).toString();
    return QString();
}

void exec_on(const QSqlDatabase& db, const QString& sql, const QVariantList& values)
{
    QSqlQuery q(db);
    if (!q.prepare(sql))
        throw platform::RuntimeError(q.lastError().nativeErrorCode().toInt(), q.lastError().databaseText());
    bind_values(q, values);
    if (!q.exec())
        throw platform::RuntimeError(q.lastError().nativeErrorCode().toInt(), q.lastError().databaseText());
}

} // namespace database
