#include "exchange/importacao_pacientes_10.h"

#include "acquisition/trace_exames.h"
#include "acquisition/trace_load.h"
#include "database/database.h"
#include "exchange/arquivo_troca.h"
#include "exchange/configuracao_10.h"
#include "exchange/configuracao_sem_valor.h"
#include "exchange/importacao_pacientes.h"
#include "exchange/sql_troca.h"
#include "platform/app_info.h"
#include "platform/codec_1252.h"
#include "platform/error_box.h"
#include "platform/prompts.h"
#include "platform/string_table.h"
#include "platform/vb_numbers.h"
#include "platform/zip_archive.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

namespace exchange {

namespace {

using sql::executa;
using importacao::ja_informado;

const QString kJanelaImportar = QStringLiteral("frm__22_cadastro_paciente_importar");
// The name this window's import routines give in their error boxes (not
// the window's own name).
const QString kFormularioRotinas = QStringLiteral("frm__importar");

// Texts of the opening of a 1.0 archive.
constexpr int kSemLista = 1131;          // no patient list in the archive
constexpr int kListaIncorreta = 1132;
constexpr int kListaMaior = 1133;        // more patients listed than databases
constexpr int kArquivoMaior = 1135;      // more databases than patients listed
constexpr int kImportarMesmoAssim = 1136;

QString caixa_alta_caminho(const QString& arquivo) { return QDir::toNativeSeparators(arquivo).toUpper(); }

QString codigo_5(int32_t codigo) { return QStringLiteral("%1").arg(codigo, 5, 10, QLatin1Char('0')); }

std::vector<QSqlRecord> linhas(const QString& sql_texto, const QVariantList& valores = {})
{
    return importacao::linhas(sql_texto, valores);
}

bool tem_tabela(const QString& tabela)
{
    QSqlQuery q = executa(database::cnt_importa(),
                          QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='table' AND lower(name)=lower(?)"),
                          {tabela});
    return q.next();
}

int32_t conta(const QString& sql_texto)
{
    QSqlQuery q = executa(database::cnt_importa(), QStringLiteral("SELECT COUNT(*) FROM (") + sql_texto + ")");
    return q.next() ? q.value(0).toInt() : 0;
}

// A 1.0 column by name (letter case ignored); a missing one is the error
// a recordset gives for an unknown field.
QVariant coluna(const QSqlRecord& r, const QString& nome)
{
    const int k = r.indexOf(nome);
    if (k < 0)
        throw platform::RuntimeError(3265, QStringLiteral("Item not found in this collection: ") + nome);
    return r.value(k);
}

// A column the import reads as text: a Null stops it with error 94.
QVariant obrigatoria(const QSqlRecord& r, const QString& nome)
{
    const QVariant v = coluna(r, nome);
    if (v.isNull())
        throw platform::RuntimeError(94, QStringLiteral("Invalid use of Null: ") + nome);
    return v;
}

// Coded texts and samples: the 8-bit text of the Windows code page, one
// byte per character (raw bytes stay as they are).
QByteArray bytes(const QVariant& v)
{
    if (v.typeId() == QMetaType::QByteArray)
        return v.toByteArray();
    return platform::to_cp1252(v.toString());
}

// A date as the installed tables keep it ("yyyy-MM-dd"); a Jet date with a
// time of day keeps its day, and a text that is no date refuses the import.
QVariant data_iso(const QVariant& v, const QString& nome, bool vazia_permitida)
{
    return importacao::data_do_arquivo(v, nome, vazia_permitida);
}

// Full scale of a 1.0 signal as the installed rows name it.
QString texto_escala(const QVariant& v)
{
    const float valor = v.toFloat();
    if (valor >= 1 && valor <= 5)
        return vb::CStr(valor) + QStringLiteral("µV");
    if (valor < 1)
        return vb::CStr(valor * 1000.0f) + QStringLiteral("nV");
    return vb::CStr(valor) + QStringLiteral("nV");
}

// Analysis code of a 1.0 result from its type and form.
int analise(const QVariant& tipo, const QVariant& forma)
{
    const bool t = tipo.toDouble() != 0;
    const bool f = forma.toDouble() != 0;
    return t ? (f ? 4 : 2) : (f ? 3 : 1);
}

const QString kJuncaoExames = QStringLiteral(
    "SELECT * FROM \"Lista de exames\" AS l INNER JOIN \"Sinais aquisitados\" AS s "
    "ON l.\"Código do Exame\" = s.\"Código do Exame\" ORDER BY l.\"Código do Exame\", s.\"Código do Canal\"");

// The run's state between databases (beside what every import run keeps):
// the patient whose databases follow, whether it existed (merge) or was
// declined.
struct execucao_10 : importacao::execucao {
    QHash<QString, QString> nomes;  // list names by five-digit code
    QString pasta;
    QString arquivo;  // the archive the operator chose
    int32_t id_paciente = 0;  // 0: no patient to attach consultations to
    QString codigo;           // the five digits of the patient database read last
    bool existente = false;
    bool recusado = false;
    QString procedimento = QStringLiteral("fun__importar");
    QString formulario = kJanelaImportar;

    void rotina(const char* nome)
    {
        procedimento = QString::fromLatin1(nome);
        formulario = kFormularioRotinas;
    }
};

// A refusal names `escolhido`, the archive the operator chose, never the
// work copy that goes with the work folder. The connection says itself why
// it did not open: a second box would only name the work file again.
void conecta(const QString& pasta, const QString& arquivo, const QString& escolhido)
{
    gsub__conecta_bd_auxiliar(pasta, arquivo, escolhido);
    if (!database::auxiliary_connection_open())
        throw ja_informado{};
}

void etapa_paciente(execucao_10& e, const QString& str_nome_arquivo_mdb)
{
    e.existente = false;
    e.recusado = false;
    e.id_paciente = 0;
    e.codigo = str_nome_arquivo_mdb.mid(3, 5);
    const std::vector<QSqlRecord> dados = linhas(QStringLiteral("SELECT * FROM \"Dados gerais do paciente\""));
    if (dados.empty())
        throw platform::RuntimeError(3021, QStringLiteral("No current record."));
    const QSqlRecord& r = dados.front();
    const QString nome = coluna(r, QStringLiteral("Nome")).toString();

    QSqlQuery local = executa(database::cnt_banco(),
                              QStringLiteral("SELECT id_paciente FROM paciente WHERE nome=? COLLATE NOME_CI "
                                             "ORDER BY id_paciente LIMIT 1"),
                              {nome});
    if (local.next()) {
        const int32_t id_local = int32_t(local.value(0).toLongLong());
        local.finish();
        const int resposta = platform::MsgBox(
            platform::LoadResString(31265) + nome + platform::LoadResString(31266),
            platform::vbYesNo | platform::vbDefaultButton2, platform::app_title());
        if (resposta != platform::vbYes) {
            e.recusado = true;
            return;
        }
        e.existente = true;
        e.id_paciente = id_local;
        e.avanca();
        return;
    }
    local.finish();
    const QVariant sexo = coluna(r, QStringLiteral("sexo"));
    const int32_t id = sql::proxima_chave(QStringLiteral("paciente"), QStringLiteral("id_paciente"));
    sql::insere(QStringLiteral("paciente"),
                {QStringLiteral("id_paciente"), QStringLiteral("nome"), QStringLiteral("id_Sexo"),
                 QStringLiteral("nascimento"), QStringLiteral("Endereco"), QStringLiteral("Telefone"),
                 QStringLiteral("Bairro"), QStringLiteral("Cidade"), QStringLiteral("CEP"), QStringLiteral("Estado")},
                {id, nome, sexo.isNull() ? QVariant() : QVariant(sexo.toInt() + 1),
                 data_iso(coluna(r, QStringLiteral("nascimento")), QStringLiteral("nascimento"), true),
                 coluna(r, QStringLiteral("Paciente Endereço")),
                 coluna(r, QStringLiteral("Paciente Telefone")), QStringLiteral("?"), QStringLiteral("?"),
                 QStringLiteral("?"), QStringLiteral("?")});
    e.id_paciente = id;
    e.avanca();
}

// The local consultation an imported one of the same day replaces, as
// every import run finds it (never one this run brought in).
void substitui_consulta_do_dia(execucao_10& e, const QVariant& data)
{
    QSqlRecord consulta;
    consulta.append(QSqlField(QStringLiteral("data"), QMetaType(QMetaType::QString)));
    consulta.setValue(0, data);
    importacao::substitui_mesma_data(e, e.id_paciente, {consulta});
}

void fun__inclui_Sinais_aquisitados_versao_1_0(execucao_10& e, const QSqlRecord& l, int32_t lng_id_lista_exames,
                                               const QVariant& lng_codigo_exame)
{
    const QVariant codigo_canal = coluna(l, QStringLiteral("Código do Canal"));
    const QVariant sinal = coluna(l, QStringLiteral("Sinal Aquisitado"));
    QVariant amostras;
    if (!sinal.isNull()) {
        QByteArray b = bytes(sinal);
        // 750 samples of 1.0 become the 1000 of today: the last sample
        // repeated to the end of the trace.
        if (b.size() == 1500)
            b += b.right(2).repeated(250);
        amostras = b;
    }
    // The channel as the loader will read it: a code that is no number is
    // refused, never stored as channel 0, and named as the archive names
    // it rather than blamed on the samples' size.
    gfun__simples_armazenado(codigo_canal, QStringLiteral("Sinais aquisitados.Código do Canal"));
    const int canal = importacao::confere_sinal(codigo_canal, amostras, QStringLiteral("2"), lng_codigo_exame);
    const QString escala = texto_escala(obrigatoria(l, QStringLiteral("Fundo de Escala")));
    const QString escala_vista = texto_escala(obrigatoria(l, QStringLiteral("Fundo de Escala Selecionado")));
    const int32_t id_sinal =
        sql::proxima_chave(QStringLiteral("Consulta_Sinais_aquisitados"), QStringLiteral("Id_Sinais_Aquisitados"));
    // Every 1.0 trace is of exam type 1.
    importacao::insere_sinal(
                {QStringLiteral("Id_Sinais_Aquisitados"), QStringLiteral("Id_indice_lista_exames"),
                 QStringLiteral("Id_Canal"), QStringLiteral("Str_numero_de_bytes_amostra"),
                 QStringLiteral("Str_Sinal_Aquisitado"), QStringLiteral("Str_Fundo_Escala_Sinal_Aquisitado"),
                 QStringLiteral("Sng_Offset_Sinal"), QStringLiteral("Str_Fundo_Escala_Visualizacao_Aquisicao"),
                 QStringLiteral("Str_Estimulos_Gerados"), QStringLiteral("Str_Estimulos_Promediados")},
                {id_sinal, lng_id_lista_exames, canal, QStringLiteral("2"), amostras, escala,
                 coluna(l, QStringLiteral("offset")), escala_vista,
                 coluna(l, QStringLiteral("Número de Estímulos Gerados")),
                 coluna(l, QStringLiteral("Número de Estímulos Promediados"))},
                1);

    // A database without the results table has no results to carry.
    if (!tem_tabela(QStringLiteral("Resultados da análise")))
        return;
    const std::vector<QSqlRecord> resultados =
        linhas(QStringLiteral("SELECT * FROM \"Resultados da análise\" WHERE \"Código do Exame\"=? AND "
                              "\"Código do Canal\"=? ORDER BY \"Código do Canal\", \"Código do Resultado\""),
               {lng_codigo_exame, canal});
    if (resultados.empty())
        return;
    // Each peak takes the row of its own code: a set that lacks a code
    // gives that peak no result rather than the next peak's.
    QHash<int, const QSqlRecord*> por_pico;
    for (const QSqlRecord& r : resultados) {
        const int pico = coluna(r, QStringLiteral("Código do Resultado")).toInt();
        if (!por_pico.contains(pico))
            por_pico.insert(pico, &r);
    }
    const QStringList colunas{QStringLiteral("Id_Sinais_Aquisitados"), QStringLiteral("Id_canal"),
                              QStringLiteral("Pico_analise"),          QStringLiteral("Analise"),
                              QStringLiteral("Latencia"),              QStringLiteral("Amplitude_resultante"),
                              QStringLiteral("Amplitude_pico"),        QStringLiteral("Latencia_vale"),
                              QStringLiteral("Amplitude_vale")};
    for (int k = 1; k <= 14; ++k) {
        const QSqlRecord* r = por_pico.value(k, nullptr);
        QVariantList valores{id_sinal, canal, k};
        if (r)
            valores << analise(coluna(*r, QStringLiteral("Tipo do Resultado")),
                               coluna(*r, QStringLiteral("Forma do Resultado")))
                    << coluna(*r, QStringLiteral("Latência")) << coluna(*r, QStringLiteral("Amplitude"));
        else
            valores << 0 << 0 << 0;
        valores << 0 << 0 << 0;
        importacao::insere_resultado(colunas, valores);
        ++e.contador;
    }
}

void etapa_consulta(execucao_10& e, const QString& str_nome_arquivo_mdb)
{
    // Declined, or its own patient database missing: nothing of it is
    // attached to another patient.
    if (e.recusado || e.id_paciente == 0 || str_nome_arquivo_mdb.mid(3, 5) != e.codigo)
        return;
    const std::vector<QSqlRecord> dados = linhas(QStringLiteral("SELECT * FROM \"Dados gerais da consulta\""));
    const QSqlRecord* consulta = dados.empty() ? nullptr : &dados.front();
    QVariant data;
    if (consulta) {
        data = data_iso(obrigatoria(*consulta, QStringLiteral("DATA")), QStringLiteral("DATA"), false);
        if (e.existente)
            substitui_consulta_do_dia(e, data);
    }
    const std::vector<QSqlRecord> exames = linhas(kJuncaoExames);
    std::vector<QSqlRecord> eeg;
    if (tem_tabela(QStringLiteral("Sinais aquisitados EEG")))
        eeg = linhas(QStringLiteral("SELECT * FROM \"Sinais aquisitados EEG\""));

    QString status = platform::LoadResString(31267) +
                     e.nomes.value(str_nome_arquivo_mdb.mid(3, 5)) + QStringLiteral("] \r");
    int32_t id_consulta = 0;
    if (consulta) {
        id_consulta = sql::proxima_chave(QStringLiteral("consulta"), QStringLiteral("id_indice_consulta"));
        const qint64 numero = importacao::numero_consulta(e.id_paciente);
        status += platform::LoadResString(31268) + QDate::fromString(data.toString(), Qt::ISODate).toString("dd/MM/yyyy") +
                  QStringLiteral("] ");
        QVariant eeg_esquerdo = QByteArray(" ");
        QVariant eeg_direito = QByteArray(" ");
        if (!eeg.empty()) {
            const QVariant c1 = coluna(eeg.front(), QStringLiteral("Sinal aquisitado EEG C1"));
            const QVariant c2 = coluna(eeg.front(), QStringLiteral("Sinal aquisitado EEG C2"));
            eeg_esquerdo = c1.isNull() ? QVariant() : QVariant(bytes(c1));
            eeg_direito = c2.isNull() ? QVariant() : QVariant(bytes(c2));
        }
        sql::insere(QStringLiteral("consulta"),
                    {QStringLiteral("id_indice_consulta"), QStringLiteral("id_consulta"), QStringLiteral("id_clinica"),
                     QStringLiteral("id_paciente"), QStringLiteral("data"), QStringLiteral("Id_Ultimo_Tipo_Exame"),
                     QStringLiteral("str_ultimo_exame_BERA_selecionado"), QStringLiteral("str_eeg_sinal_ouvido_esquerdo"),
                     QStringLiteral("str_eeg_sinal_ouvido_direito")},
                    {id_consulta, numero, 1, e.id_paciente, data, 1,
                     obrigatoria(*consulta, QStringLiteral("Último Exame Selecionado")).toString(), eeg_esquerdo,
                     eeg_direito});
        e.consultas_importadas.insert(id_consulta);

        auto ou_interrogacao = [](const QVariant& v) {
            return v.isNull() || v.toString().isEmpty() ? QVariant(QStringLiteral("?")) : v;
        };
        sql::insere(QStringLiteral("Consulta_Historicos"),
                    {QStringLiteral("id_consulta_historicos"), QStringLiteral("Diagnostico"),
                     QStringLiteral("Historia_Clinica"), QStringLiteral("Avaliacao_Final"), QStringLiteral("id_tipo_exame"),
                     QStringLiteral("id_indice_consulta")},
                    {sql::proxima_chave(QStringLiteral("Consulta_Historicos"), QStringLiteral("id_consulta_historicos")),
                     platform::LoadResString(5080), ou_interrogacao(coluna(*consulta, QStringLiteral("História Clínica"))),
                     ou_interrogacao(coluna(*consulta, QStringLiteral("Avaliação Final"))), 1, id_consulta});
        e.avanca();
    }
    e.status(status);
    if (exames.empty() || id_consulta <= 0)
        return;

    // One exam-list row per exam code, whatever number of channels the
    // exam holds; each channel's signal hangs on its own exam.
    QVariant exame_atual;
    int32_t id_lista = 0;
    for (const QSqlRecord& l : exames) {
        const QVariant codigo = coluna(l, QStringLiteral("Código do Exame"));
        if (id_lista == 0 || codigo != exame_atual) {
            exame_atual = codigo;
            e.status(status + platform::LoadResString(31269) + codigo.toString() + QStringLiteral("]"));
            configuracao_amplificador_10 amplificador{};
            fun__retorna_configuracao_amplificador_versao_1_0(
                amplificador, bytes(obrigatoria(l, QStringLiteral("Configuração do Amplificador"))));
            const QByteArray texto_exame = bytes(obrigatoria(l, QStringLiteral("Configuração do Exame")));
            // A tone text left empty says, as a Null one does, that the exam
            // had no tone configuration (a Jet file's empty text reads as
            // empty, no longer as Null).
            const QVariant tom = coluna(l, QStringLiteral("Configuração do Tom"));
            const bool sem_tom = tom.isNull() || bytes(tom).isEmpty();
            // The channels the exam's signals are stored on: the ear it is
            // shown on, and the ear of an exam whose ear character has no name.
            const QString ouvido = ouvido_dos_canais(coluna(l, QStringLiteral("Número de Canais")).toInt());
            configuracao_exame_10 trabalho{};
            const int32_t id_configuracao = gfun__importa_configuracao_exame_versao_1_0(
                trabalho, amplificador, texto_exame, sem_tom ? QByteArray(8, ' ') : bytes(tom), ouvido);
            if (id_configuracao == 0)
                throw ja_informado{};  // the decoding has said why; no trace of configuration 0
            id_lista = sql::proxima_chave(QStringLiteral("Consulta_Lista_de_exames"),
                                          QStringLiteral("Id_indice_lista_exames"));
            QStringList nomes{QStringLiteral("Id_indice_lista_exames"), QStringLiteral("Id_indice_consulta"),
                              QStringLiteral("Id_Exame"), QStringLiteral("Id_Tipo_Exame"),
                              QStringLiteral("str_ouvido_visualizado"), QStringLiteral("str_Observacao_tracado"),
                              QStringLiteral("Id_Criterio_Analise"), QStringLiteral("Id_Configuracao_Exame")};
            QVariantList valores{id_lista, id_consulta, codigo, 1, ouvido, QString(""), 1, id_configuracao};
            // Version 1.0 kept no view state nor stimulus range: the trace
            // starts with those of a new trace, which it can be opened with.
            for (const auto& [nome, valor] : gfun__lista_exames_estado_inicial()) {
                nomes << nome;
                valores << valor;
            }
            importacao::confere_tracado(e, nomes, valores);
            sql::insere(QStringLiteral("Consulta_Lista_de_exames"), nomes, valores);
        }
        e.rotina("fun__inclui_Sinais_aquisitados_versao_1_0");
        fun__inclui_Sinais_aquisitados_versao_1_0(e, l, id_lista, codigo);
        e.rotina("sub__processa_importacao_versao_1_0");
        e.avanca();
    }
}

void sub__processa_importacao_versao_1_0(execucao_10& e, const QString& str_nome_arquivo_mdb, const QString& legivel)
{
    const QString tipo = str_nome_arquivo_mdb.left(3);
    if (tipo != QLatin1String("PEP") && tipo != QLatin1String("PEC"))
        return;
    e.rotina("sub__processa_importacao_versao_1_0");
    conecta(e.pasta, legivel, e.arquivo);
    if (tipo == QLatin1String("PEP"))
        etapa_paciente(e, str_nome_arquivo_mdb);
    else
        etapa_consulta(e, str_nome_arquivo_mdb);
}

} // namespace

bool banco_versao_1_0(const QString& arquivo_banco)
{
    return QFileInfo(arquivo_banco).fileName().toUpper().startsWith(QString::fromLatin1(kListaPacientes10));
}

bool banco_do_paciente_10(const QString& nome, int32_t codigo)
{
    const QString chave = QLatin1Char('P') + codigo_5(codigo);
    return nome.mid(2, 6) == chave || nome.left(1) + nome.mid(3, 5) == chave;
}

QStringList ordena_bancos_10(QStringList nomes)
{
    auto chave = [](const QString& n) {
        QString k = n.mid(3, 6);
        if (k.size() == 6 && k.at(5) == QLatin1Char('.'))
            k[5] = QLatin1Char(' ');
        return k;
    };
    std::stable_sort(nomes.begin(), nomes.end(), [&](const QString& a, const QString& b) {
        const QString ka = chave(a);
        const QString kb = chave(b);
        if (ka != kb)
            return ka < kb;
        const bool pa = a.startsWith(QLatin1String("PEP"));
        const bool pb = b.startsWith(QLatin1String("PEP"));
        if (pa != pb)
            return pa;
        return a < b;
    });
    return nomes;
}

arquivo_pacientes abre_arquivo_pacientes_10(const QString& arquivo, const QString& pasta)
{
    arquivo_pacientes r;
    const QString titulo = platform::LoadResString(1101);
    const QString caminho = caixa_alta_caminho(arquivo);
    QString motivo;
    auto recusa = [&] {
        platform::MsgBox(texto_arquivo_com_problemas(arquivo) + (motivo.isEmpty() ? QString() : QLatin1Char('\n') + motivo),
                         platform::vbExclamation, titulo);
        prepara_pasta_trabalho(pasta);
        r = arquivo_pacientes{};
        return r;
    };

    platform::ZipExtractor zip;
    zip.ZIPFile = arquivo;
    const std::optional<QList<platform::ZipEntryInfo>> entradas = zip.listar();
    if (!entradas)
        return recusa();
    // Only bare, safe names: a folder part or a link is no archive of ours.
    for (const platform::ZipEntryInfo& e : *entradas)
        if (e.pasta || e.ligacao || e.zi_FileName.contains(QLatin1Char('/')) ||
            e.zi_FileName.contains(QLatin1Char('\\')) || !platform::zip_nome_seguro(e.zi_FileName))
            return recusa();

    int listas = 0;
    int outros = 0;
    QString lista;
    for (int i = 0; i < entradas->size(); ++i) {
        const QString nome = entradas->at(i).zi_FileName.toUpper();
        if (nome == QString::fromLatin1(kListaPacientes10)) {
            QString sem_espaco;
            lista = extrai_entrada(arquivo, pasta, i, {}, &sem_espaco);
            if (!sem_espaco.isEmpty()) {
                // The data folder lacks room: the archive is not at fault.
                platform::MsgBox(sem_espaco, platform::vbExclamation, titulo);
                prepara_pasta_trabalho(pasta);
                return arquivo_pacientes{};
            }
            if (lista.isEmpty())
                return recusa();
            r.data_hora = entradas->at(i).data_hora;
            ++listas;
        } else if (nome != QLatin1String("PEEXLISCON.MDB") && nome != QLatin1String("PEPACIENTE.MDB") &&
                   !nome.startsWith(QLatin1String("PEC"))) {
            ++outros;
        }
    }
    if (listas == 0) {
        platform::MsgBox(caminho + platform::LoadResString(kSemLista), platform::vbExclamation, titulo);
        limpa_pasta_trabalho(QFileInfo(pasta).absolutePath(), QFileInfo(pasta).fileName(), true);
        return arquivo_pacientes{};
    }
    const QString legivel = banco_legivel(lista, &motivo, arquivo);
    if (legivel.isEmpty())
        return recusa();
    r.arquivo_banco = QFileInfo(legivel).fileName();
    std::optional<std::vector<item_paciente>> lidos = pacientes_do_arquivo(
        pasta, r.arquivo_banco,
        QStringLiteral("SELECT \"Código do Paciente\", \"Nome do Paciente\" FROM "
                       "\"Lista de pacientes\" ORDER BY \"Nome do Paciente\" COLLATE NOME_CI"),
        arquivo);
    if (!lidos)
        return recusa();
    r.pacientes = std::move(*lidos);

    const int listados = int(r.pacientes.size());
    if (listados > outros) {
        platform::MsgBox(platform::LoadResString(kListaIncorreta) + QLatin1Char('\n') + caminho +
                             platform::LoadResString(kListaMaior),
                         platform::vbExclamation, titulo);
        prepara_pasta_trabalho(pasta);
        return arquivo_pacientes{};
    }
    if (listados < outros &&
        platform::MsgBox(platform::LoadResString(kListaIncorreta) + QLatin1Char('\n') + caminho +
                             platform::LoadResString(kArquivoMaior) + QLatin1Char('\n') +
                             platform::LoadResString(kImportarMesmoAssim),
                         platform::vbYesNo | platform::vbQuestion, titulo) != platform::vbYes) {
        prepara_pasta_trabalho(pasta);
        return arquivo_pacientes{};
    }
    r.situacao = arquivo_pacientes::listado;
    return r;
}

int32_t fun__importar_10(const QString& arquivo, const QString& pasta, const std::vector<item_paciente>& marcados,
                         const ganchos_importacao& ganchos)
{
    struct fecha_auxiliar {
        ~fecha_auxiliar()
        {
            if (database::auxiliary_connection_open())
                gsub__desconecta_bd_auxiliar();
        }
    } fecha;

    execucao_10 e;
    e.ganchos = &ganchos;
    e.pasta = pasta;
    e.arquivo = arquivo;
    for (const item_paciente& p : marcados)
        e.nomes.insert(codigo_5(p.id_paciente), p.nome);
    try {
        // The databases of the checked patients, each extracted once.
        platform::ZipExtractor zip;
        zip.ZIPFile = arquivo;
        const std::optional<QList<platform::ZipEntryInfo>> entradas = zip.listar();
        if (!entradas)
            throw platform::RuntimeError(75, QStringLiteral("Path/File access error: ") + arquivo);
        QStringList nomes;
        QHash<QString, QString> legiveis;
        for (const item_paciente& p : marcados) {
            for (int i = 0; i < entradas->size(); ++i) {
                const QString nome = entradas->at(i).zi_FileName.toUpper();
                if (nomes.contains(nome) || !banco_do_paciente_10(nome, p.id_paciente))
                    continue;
                QString sem_espaco;
                const QString extraido = extrai_entrada(arquivo, pasta, i, {}, &sem_espaco);
                if (!sem_espaco.isEmpty()) {
                    platform::MsgBox(sem_espaco, platform::vbExclamation, platform::LoadResString(1101));
                    throw ja_informado{};
                }
                QString motivo;
                const QString legivel = extraido.isEmpty() ? QString() : banco_legivel(extraido, &motivo, arquivo);
                if (legivel.isEmpty())
                    throw platform::RuntimeError(75, QStringLiteral("Path/File access error: ") + nome +
                                                         (motivo.isEmpty() ? QString() : QLatin1Char('\n') + motivo));
                nomes << nome;
                legiveis.insert(nome, QFileInfo(legivel).fileName());
            }
        }
        nomes = ordena_bancos_10(nomes);

        // The work to come, for the progress bar only.
        for (const QString& nome : nomes) {
            conecta(pasta, legiveis.value(nome), arquivo);
            if (nome.startsWith(QLatin1String("PEP"))) {
                if (tem_tabela(QStringLiteral("Dados gerais do paciente")))
                    e.maximo += conta(QStringLiteral("SELECT * FROM \"Dados gerais do paciente\""));
            } else {
                if (tem_tabela(QStringLiteral("Lista de exames")) && tem_tabela(QStringLiteral("Sinais aquisitados")))
                    e.maximo += conta(kJuncaoExames);
                if (tem_tabela(QStringLiteral("Resultados da análise")))
                    e.maximo += conta(QStringLiteral("SELECT * FROM \"Resultados da análise\""));
            }
        }
        gsub__desconecta_bd_auxiliar();
        e.maximo += 5;
        if (ganchos.maximo)
            ganchos.maximo(e.maximo);
        if (ganchos.valor)
            ganchos.valor(0);

        database::TransactionGuard transacao;
        for (const QString& nome : nomes)
            sub__processa_importacao_versao_1_0(e, nome, legiveis.value(nome));
        transacao.commit();
        if (ganchos.valor)
            ganchos.valor(e.maximo);
        return kImportacaoConcluida;
    } catch (const ja_informado&) {
        return kImportacaoFalhou;
    } catch (const std::exception& ex) {
        platform::gsub__erro_padrao(e.procedimento, e.formulario, ex);
        return kImportacaoFalhou;
    }
}

} // namespace exchange
