/*
 * Turns the settings record into an INI text, packs that text in a zip and reads such a text back
 * into a record. texto_registro builds the lines through Escritor and
 * sub__gera_arquivo_texto_registro puts them on disk; criar_copia_registro zips the file already
 * there, so the text must be written first. On restore, TextoIni parses sections and keys, and
 * sub__carregar_variaveis_registros fills a copy that it hands over once the numbers have
 * converted. Writer and reader share key names, field tables and section-name functions, so a key
 * changed on one side must change on the other.
 */
#include "maintenance/copia_registro.h"

#include "maintenance/zip_mensagens.h"

#include "config/settings_keys.h"
#include "platform/codec_1252.h"
#include "platform/error_box.h"
#include "platform/erro_gravacao.h"
#include "platform/gravacao_conferida.h"
#include "platform/string_table.h"
#include "platform/vb_numbers.h"

#include <QDir>
#include <QFile>

// File name inside the data folder that criar_copia_registro zips. It starts out empty, and an
// empty name makes QDir::filePath give the folder itself, so it has to be set before that call.
// The generator does not use it: it writes under kArquivoRegistro.
QString g_str_arquivo_registro;

namespace maintenance {

namespace {

const QString kJanelaCriar = QStringLiteral("frm__22_configuracoes_registro_criar");
const QString kJanelaRestaurar = QStringLiteral("frm__22_configuracoes_registro_restaurar");
const QString kPath = QStringLiteral("PATH");
const QString kImpressao = QStringLiteral("Configurações de Impressão");
// The amplifier and window keys follow the 33 stimulus keys.
constexpr size_t kChavesEstimulo = 33;

// Gives the record's own section name for channel j of exam i, or the standard name when that is
// empty. Writer and reader both ask here, the reader with a copy of the caller's record, so a
// section is found only if that record leads to the same name as the one that wrote the text.
QString secao_canal(const typ__ini& ini, int i, int j)
{
    const QString s = ini.exame[i].str_secao_canal[j];
    return s.isEmpty() ? secao::canal(uint8_t(i), uint8_t(j)) : s;
}

// Same fallback for analysis section k; the loops that call this count from 1.
QString secao_analise(const typ__ini& ini, int k)
{
    const QString s = ini.analise[k].str_secao_analise;
    return s.isEmpty() ? secao::analise(uint8_t(k)) : s;
}

// Writes the lines of the text; every line ends with CR LF.
class Escritor {
public:
    void secao(const QString& nome) { linha(QLatin1Char('[') + nome + QLatin1Char(']')); }
    // A value is one line: a line break inside it would start a new key.
    void chave(const QString& nome, QString valor)
    {
        // The CR LF pair goes first so that it turns into one blank; after the single characters
        // it would already have become two.
        valor.replace(QLatin1String("\r\n"), QLatin1String(" "));
        valor.replace(QLatin1Char('\r'), QLatin1Char(' '));
        valor.replace(QLatin1Char('\n'), QLatin1Char(' '));
        linha(nome + QLatin1Char('=') + valor);
    }
    // Blank lines only space the sections out: the reader skips them because they have no "=".
    // They still count as lines in reparos_registro.
    void vazias(int n)
    {
        for (int i = 0; i < n; ++i)
            linha(QString());
    }
    // The text stays Unicode while it is built and is converted once, here.
    QByteArray bytes() const { return platform::to_cp1252(texto_); }

private:
    void linha(const QString& s) { texto_ += s + QStringLiteral("\r\n"); }
    QString texto_;
};

// Fixed English words, whatever the language of the system.
QString texto_booleano(bool b)
{
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

// Conversion that stops the read, as the number types of the record do.
struct ErroConversao {
    // Travels with the error because the conversion error alone would not tell the operator which
    // setting stopped the restore.
    QString chave;
    platform::RuntimeError erro;
};

// CDbl reports bad text as a RuntimeError. It is wrapped with the key because the restore catches
// ErroConversao and nothing else; an unwrapped error would escape it without a message.
double numero(const QString& chave, const QString& texto)
{
    try {
        return vb::CDbl(texto);
    } catch (const platform::RuntimeError& e) {
        throw ErroConversao{chave, e};
    }
}

// Converts in two steps: the text to a double, then the double to the target type by `conversao`.
// Bad text fails in the first step, a number the type cannot hold in the second: 300 for a byte
// passes as 300.0 and is left to CByte to refuse. Both failures carry the key.
template <typename F>
auto converter(const QString& chave, const QString& texto, F conversao)
{
    const double d = numero(chave, texto);
    try {
        return conversao(d);
    } catch (const platform::RuntimeError& e) {
        throw ErroConversao{chave, e};
    }
}

} // namespace

// Uses a fixed layout: no key is left out for being empty, so two records give texts with the same
// number of lines. reparos_registro compares line by line and depends on this; a key written only
// for some values would shift the lines after it. The restore finds keys by name and does not
// depend on their order.
QByteArray texto_registro(const typ__ini& ini)
{
    using namespace chave;
    Escritor w;
    w.secao(kPath);
    // The restore reads no key of this section, so a restored record keeps the database path the
    // caller already had.
    w.chave(QStringLiteral("str_estado_path_bd"), ini.str_path_banco_dados);
    w.vazias(2);

    w.secao(secao::CONFIGURACOES_GERAIS);
    w.chave(byt_gerais_porta_serial, QString::number(ini.byt_gerais_porta_serial));
    w.chave(str_gerais_clinica_nome, ini.str_gerais_clinica_nome);
    // The key is written with a blank before the "=". TextoIni trims keys, so the restore finds it
    // under the plain name; str_gerais_escala_dB below is written the same way.
    w.chave(str_gerais_clinica_endereco + QLatin1Char(' '), ini.str_gerais_clinica_endereco);
    w.chave(str_gerais_clinica_fone, ini.str_gerais_clinica_fone);
    w.chave(str_gerais_escala_dB + QLatin1Char(' '), ini.str_gerais_escala_dB);
    // Not read back: the restore leaves this number, the systray flag and the delay below as the
    // caller has them.
    w.chave(sng_gerais_relacao_db_NHL, vb::CStr(ini.sng_gerais_relacao_db_NHL));
    w.chave(boo_gerais_estou_no_systray, texto_booleano(ini.boo_gerais_estou_no_systray));
    w.chave(sng_gerais_tipo_de_fone_eartone_atraso, vb::CStr(ini.sng_gerais_tipo_de_fone_eartone_atraso));
    w.chave(str_gerais_tipo_de_fone, ini.str_gerais_tipo_de_fone);
    w.vazias(2);

    w.secao(secao::MAPA_CONSULTAS);
    w.chave(str_mapa_detalhes, ini.str_mapa_detalhes);
    w.chave(str_mapa_somente_nao_diagnosticadas, ini.str_mapa_somente_nao_diagnosticadas);
    w.chave(str_mapa_apenas_data, ini.str_mapa_apenas_data);
    w.chave(int_mapa_apenas_data_dias, QString::number(ini.int_mapa_apenas_data_dias));
    w.chave(str_mapa_paciente, ini.str_mapa_paciente);
    w.chave(str_mapa_expandido, ini.str_mapa_expandido);
    w.vazias(2);

    w.secao(secao::CONFIGURACOES_AQUISICAO);
    w.chave(str_aquisicao_utilizar_grade, ini.str_aquisicao_utilizar_grade);
    w.chave(str_aquisicao_tipo_promediacao, ini.str_aquisicao_tipo_promediacao);
    w.chave(str_aquisicao_filtro_digital, ini.str_aquisicao_filtro_digital);
    // The key says aquisicao while the field says gerais. The restore repeats this literal, so the
    // two must stay equal.
    w.chave(QStringLiteral("int_aquisicao_tempo_cronometro"), QString::number(ini.int_gerais_tempo_cronometro));
    w.chave(str_aquisicao_utilizar_escala_automatica, ini.str_aquisicao_utilizar_escala_automatica);
    w.chave(str_aquisicao_ondas_background_coloridas, ini.str_aquisicao_ondas_background_coloridas);
    w.chave(str_aquisicao_analise_sinal_automaticamente, ini.str_aquisicao_analise_sinal_automaticamente);
    w.chave(str_aquisicao_linha_amplitude, ini.str_aquisicao_linha_amplitude);
    w.chave(str_aquisicao_tipo_marcacao_analise, ini.str_aquisicao_tipo_marcacao_analise);
    w.vazias(2);

    w.secao(kImpressao);
    // Pairs a key name with its field; the table order is the order of the lines. The restore has
    // its own table with the same keys, so a new print setting goes in both.
    const std::pair<const QString*, const QString*> impressao[] = {
        {&str_impressao_imprimir_cabecalho, &ini.str_impressao_imprimir_cabecalho},
        {&str_impressao_primeira_linha_cabecalho, &ini.str_impressao_primeira_linha_cabecalho},
        {&str_impressao_segunda_linha_cabecalho, &ini.str_impressao_segunda_linha_cabecalho},
        {&str_impressao_logotipo, &ini.str_impressao_logotipo},
        {&str_impressao_dados_profissionais, &ini.str_impressao_dados_profissionais},
        {&str_impressao_rotulo_medico, &ini.str_impressao_rotulo_medico},
        {&str_impressao_rotulo_fono, &ini.str_impressao_rotulo_fono},
        {&str_impressao_profissional_avaliacao, &ini.str_impressao_profissional_avaliacao},
        {&str_impressao_profissional_realizacao, &ini.str_impressao_profissional_realizacao},
        {&str_impressao_dados_clinica, &ini.str_impressao_dados_clinica},
        {&str_impressao_diagnostico, &ini.str_impressao_diagnostico},
        {&str_impressao_rotulo_diagnostico, &ini.str_impressao_rotulo_diagnostico},
        {&str_impressao_historia_clinica, &ini.str_impressao_historia_clinica},
        {&str_impressao_rotulo_historia_clinica, &ini.str_impressao_rotulo_historia_clinica},
        {&str_impressao_avaliacao_final, &ini.str_impressao_avaliacao_final},
        {&str_impressao_rotulo_avaliacao_final, &ini.str_impressao_rotulo_avaliacao_final},
        {&str_impressao_dados_paciente, &ini.str_impressao_dados_paciente},
        {&str_impressao_exames, &ini.str_impressao_exames},
        {&str_impressao_impressao_colorida, &ini.str_impressao_impressao_colorida},
        {&str_impressao_filtro_digital, &ini.str_impressao_filtro_digital},
        {&str_impressao_utilizar_grade, &ini.str_impressao_utilizar_grade},
    };
    for (const auto& [k, v] : impressao)
        w.chave(*k, *v);
    w.vazias(2);

    // Exams count from 1 to 9 and channels from 1 to 2; element 0 is not written. Exams 1 to 8 get
    // one section per channel with the same keys, while exam 9 takes its fields from
    // g_campos_amplificador_eeg.
    for (int i = 1; i <= 9; ++i) {
        const typ__configuracao_exame& e = ini.exame[i];
        for (int j = 1; j <= 2; ++j) {
            if (i == 9) {
                // Exam 9 writes both its sections in the pass for j = 1: fields 0 to 3 with
                // channel 1, fields 4 to 7 with channel 2. The pass for j = 2 adds only two more
                // blank lines, so this exam ends with four.
                if (j == 1) {
                    w.secao(secao_canal(ini, 9, 1));
                    for (size_t f = 0; f < 4; ++f)
                        w.chave(QLatin1String(g_campos_amplificador_eeg[f].nome),
                                (e.*g_campos_amplificador_eeg[f].membro)[1]);
                    w.vazias(2);
                    w.secao(secao_canal(ini, 9, 2));
                    for (size_t f = 4; f < 8; ++f)
                        w.chave(QLatin1String(g_campos_amplificador_eeg[f].nome),
                                (e.*g_campos_amplificador_eeg[f].membro)[2]);
                }
                w.vazias(2);
                continue;
            }
            w.secao(secao_canal(ini, i, j));
            // The field belongs to the exam, not to the channel, so both channel sections carry
            // the same value.
            w.chave(str_aquisicao_valor_escala_automatica, e.str_aquisicao_valor_escala_automatica);
            // Fields 0 to 32 come first, then two exam-wide keys, then the fields from 33 on. Only
            // the written order depends on this split.
            for (size_t f = 0; f < kChavesEstimulo; ++f)
                w.chave(QLatin1String(g_campos_canal_exame[f].nome), (e.*g_campos_canal_exame[f].membro)[j]);
            w.chave(str_inverter_sinal, e.str_inverter_sinal);
            w.chave(str_tracado_em_analise, e.str_tracado_em_analise);
            for (size_t f = kChavesEstimulo; f < g_campos_canal_exame.size(); ++f)
                w.chave(QLatin1String(g_campos_canal_exame[f].nome), (e.*g_campos_canal_exame[f].membro)[j]);
            w.vazias(2);
        }
    }

    // One section per analysis, though its first three keys come from the exam with the same
    // index. Exams 8 and 9 have none.
    for (int k = 1; k <= 7; ++k) {
        w.secao(secao_analise(ini, k));
        w.chave(str_aquisicao_mostrar_raro_frequente, ini.exame[k].str_aquisicao_mostrar_raro_frequente);
        w.chave(str_aquisicao_utilizar_roteiro, ini.exame[k].str_aquisicao_utilizar_roteiro);
        w.chave(int_aquisicao_id_roteiro, QString::number(ini.exame[k].int_aquisicao_id_roteiro));
        // These two keys are written for analysis 1 only; the restore reads them under the same
        // condition.
        if (k == 1) {
            w.chave(lng_id_criterio_analise, QString::number(ini.analise[1].lng_id_criterio_analise));
            w.chave(chave::FAIXA_ESTIMULO, ini.analise[1].str_faixa_estimulo);
        }
        w.vazias(2);
    }
    return w.bytes();
}

bool sub__gera_arquivo_texto_registro(const QString& pasta_dados, const typ__ini& ini)
{
    try {
        // The text goes under the current name even when the data folder also holds one under the
        // older name.
        const QString caminho = QDir(pasta_dados).filePath(QLatin1String(kArquivoRegistro));
        platform::FalhaGravacao falha;
        // texto_registro finishes before the write starts, so an exception while building the text
        // leaves the file on disk untouched.
        if (!platform::grava_arquivo_conferido(caminho, texto_registro(ini), falha)) {
            // A failed write becomes a RuntimeError so that it ends in the same catch as other
            // failures, with one error box and one false. Its text is the description, the path
            // and the reason, joined by colons.
            const platform::ErroGravacao erro = platform::erro_gravacao(falha.numero);
            throw platform::RuntimeError(erro.numero, erro.descricao + QStringLiteral(": ")
                                                          + QDir::toNativeSeparators(caminho) + QStringLiteral(": ")
                                                          + falha.motivo);
        }
        return true;
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("sub__gera_arquivo_texto_registro"), kJanelaCriar, e);
        return false;
    }
}

ResultadoZip criar_copia_registro(const QString& pasta_dados, const QString& arquivo_zip, int16_t multi_volume,
                                  const ContadorMensagens& ao_mensagem)
{
    // Zips the file as it stands on disk and does not build the text from the current settings.
    // Call sub__gera_arquivo_texto_registro first when the archive must hold the settings of the
    // moment.
    platform::ZipCreator zip;
    zip.ZIPFile = arquivo_zip;
    zip.MultiVolumeControl = multi_volume;
    // The double quotes keep a data folder with blanks in its path inside one quoted item.
    zip.itens = platform::zip_item_list(QLatin1Char('"') + QDir(pasta_dados).filePath(g_str_arquivo_registro) +
                                        QLatin1Char('"'));
    return criar_arquivo_zip(zip, ao_mensagem);
}

// ---- Reading -------------------------------------------------------------

TextoIni::TextoIni(const QByteArray& bytes)
{
    const QString texto = platform::from_cp1252(bytes);
    // Points to the last section of secoes_. push_back may move the elements, so the pointer is
    // taken again after it; one kept across it would dangle.
    Secao* atual = nullptr;
    // Splitting at LF and dropping a final CR accepts both CR LF and plain LF texts.
    for (QString linha : texto.split(QLatin1Char('\n'))) {
        if (linha.endsWith(QLatin1Char('\r')))
            linha.chop(1);
        const QString t = linha.trimmed();
        // A line that starts with "[" opens a section even when it also holds an "=".
        if (t.startsWith(QLatin1Char('['))) {
            const int fim = t.indexOf(QLatin1Char(']'));
            // In "[PATH]" the "]" is at 5, so mid(1, 4) gives PATH; text after the first "]" is
            // ignored. Without a "]" the rest of the line is the name. A repeated name gets an
            // entry of its own, which valor never reaches.
            secoes_.push_back({(fim < 0 ? t.mid(1) : t.mid(1, fim - 1)).trimmed(), {}});
            atual = &secoes_.back();
            continue;
        }
        // The first "=" separates key and value, so a value may hold more of them: "a=b=c" is key
        // a with value b=c.
        const int igual = linha.indexOf(QLatin1Char('='));
        // Keys before the first section belong to none and are dropped, as are lines without "=".
        if (!atual || igual < 0)
            continue;
        QString valor = linha.mid(igual + 1).trimmed();
        // Blanks outside the quotes are gone by now, blanks inside them stay. The size check keeps
        // a lone quote mark, which is its own first and last character, from being taken for a
        // pair.
        if (valor.size() >= 2 && (valor.front() == QLatin1Char('"') || valor.front() == QLatin1Char('\'')) &&
            valor.back() == valor.front())
            valor = valor.mid(1, valor.size() - 2);
        // The cut comes after the quotes are removed, so they do not count towards the 299
        // characters.
        atual->linhas.push_back({linha.left(igual).trimmed(), valor.left(299)});
    }
}

TextoIni TextoIni::do_arquivo(const QString& caminho)
{
    QFile f(caminho);
    // A file that does not open gives no sections and lido() false. An empty file that opens gives
    // no sections either, but lido() stays true and the caller's defaults apply.
    if (!f.open(QIODevice::ReadOnly)) {
        TextoIni vazio{QByteArray()};
        vazio.lido_ = false;
        return vazio;
    }
    return TextoIni(f.readAll());
}

// Searches in file order. The key asked for is trimmed before the comparison, the section name is
// not.
std::optional<QString> TextoIni::valor(const QString& secao, const QString& chave) const
{
    for (const Secao& s : secoes_) {
        if (s.nome.compare(secao, Qt::CaseInsensitive) != 0)
            continue;
        for (const Linha& l : s.linhas)
            if (l.chave.compare(chave.trimmed(), Qt::CaseInsensitive) == 0)
                return l.valor;
        return std::nullopt;  // the first section of that name answers
    }
    return std::nullopt;
}

QString fun__importa_registro_texto(const TextoIni& texto, const QString& str_sessao, const QString& str_campo,
                                    const QString& str_valor_padrao)
{
    // A value of blanks inside quotes is not empty to the test below: it comes back as "" after
    // the trim, not as the default.
    const std::optional<QString> v = texto.valor(str_sessao, str_campo);
    if (!v || v->isEmpty())
        return str_valor_padrao.trimmed();
    return v->trimmed();
}

bool sub__carregar_variaveis_registros(const QString& caminho, typ__ini& ini)
{
    using namespace chave;
    const TextoIni texto = TextoIni::do_arquivo(caminho);
    if (!texto.lido()) {
        platform::gsub__erro_padrao(QStringLiteral("sub__carregar_variaveis_registros"), kJanelaRestaurar, 53,
                                    QStringLiteral("File not found: ") + caminho);
        return false;
    }
    // Works on a copy, so a conversion that fails halfway leaves `ini` untouched. Fields not read
    // below keep the caller's values, and the section names used for the lookups come from this
    // copy too.
    typ__ini novo = ini;
    // A key written with an empty value was empty when it was backed up:
    // it comes back empty, not as the default that stands for a missing key.
    const auto ler = [&](const QString& s, const QString& k, const QString& padrao) {
        // A key that is present gives its trimmed value even when empty;
        // fun__importa_registro_texto is reached only for a missing key. So
        // "str_gerais_escala_dB=" gives "", and the same key missing gives ERRO.
        const std::optional<QString> v = texto.valor(s, k);
        return v ? v->trimmed() : fun__importa_registro_texto(texto, s, k, padrao);
    };
    // A number key has no empty value to keep: empty gives its default, as
    // a missing key does, and the rest of the text is still read.
    const auto ler_numero = [&](const QString& s, const QString& k, const QString& padrao) {
        // "int_mapa_apenas_data_dias=" gives "-1" here; through ler it would give "", which holds
        // no number to convert.
        return fun__importa_registro_texto(texto, s, k, padrao);
    };
    // Default of most text keys; it keeps a missing key apart from one saved empty.
    const QString ERRO = QStringLiteral("ERRO");
    try {
        const QString& G = secao::CONFIGURACOES_GERAIS;
        // The default is 0 where the other numbers use -1, which a byte cannot hold.
        novo.byt_gerais_porta_serial =
            converter(byt_gerais_porta_serial, ler_numero(G, byt_gerais_porta_serial, QStringLiteral("0")), vb::CByte);
        novo.str_gerais_clinica_nome = ler(G, str_gerais_clinica_nome, QString());
        novo.str_gerais_clinica_endereco = ler(G, str_gerais_clinica_endereco, QString());
        novo.str_gerais_clinica_fone = ler(G, str_gerais_clinica_fone, QString());
        novo.str_gerais_escala_dB = ler(G, str_gerais_escala_dB, ERRO);
        // When missing, this key gets a usable type instead of ERRO.
        novo.str_gerais_tipo_de_fone = ler(G, str_gerais_tipo_de_fone, QStringLiteral("TDH-39"));

        const QString& M = secao::MAPA_CONSULTAS;
        novo.str_mapa_detalhes = ler(M, str_mapa_detalhes, ERRO);
        novo.str_mapa_somente_nao_diagnosticadas = ler(M, str_mapa_somente_nao_diagnosticadas, ERRO);
        novo.str_mapa_apenas_data = ler(M, str_mapa_apenas_data, ERRO);
        novo.int_mapa_apenas_data_dias =
            converter(int_mapa_apenas_data_dias, ler_numero(M, int_mapa_apenas_data_dias, QStringLiteral("-1")), vb::CInt);
        novo.str_mapa_paciente = ler(M, str_mapa_paciente, ERRO);
        novo.str_mapa_expandido = ler(M, str_mapa_expandido, ERRO);

        const QString& A = secao::CONFIGURACOES_AQUISICAO;
        novo.str_aquisicao_utilizar_grade = ler(A, str_aquisicao_utilizar_grade, ERRO);
        novo.str_aquisicao_tipo_promediacao = ler(A, str_aquisicao_tipo_promediacao, ERRO);
        // Same literal as in texto_registro; it serves both the lookup and the error message.
        const QString cronometro = QStringLiteral("int_aquisicao_tempo_cronometro");
        novo.int_gerais_tempo_cronometro = converter(cronometro, ler_numero(A, cronometro, QStringLiteral("-1")), vb::CInt);
        novo.str_aquisicao_utilizar_escala_automatica = ler(A, str_aquisicao_utilizar_escala_automatica, ERRO);
        novo.str_aquisicao_ondas_background_coloridas = ler(A, str_aquisicao_ondas_background_coloridas, ERRO);
        novo.str_aquisicao_analise_sinal_automaticamente = ler(A, str_aquisicao_analise_sinal_automaticamente, ERRO);
        novo.str_aquisicao_tipo_marcacao_analise = ler(A, str_aquisicao_tipo_marcacao_analise, ERRO);
        novo.str_aquisicao_filtro_digital = ler(A, str_aquisicao_filtro_digital, ERRO);
        novo.str_aquisicao_linha_amplitude = ler(A, str_aquisicao_linha_amplitude, ERRO);

        // The second pointers lead into `novo`, so the loop below fills the copy directly.
        const std::pair<const QString*, QString*> impressao[] = {
            {&str_impressao_imprimir_cabecalho, &novo.str_impressao_imprimir_cabecalho},
            {&str_impressao_primeira_linha_cabecalho, &novo.str_impressao_primeira_linha_cabecalho},
            {&str_impressao_segunda_linha_cabecalho, &novo.str_impressao_segunda_linha_cabecalho},
            {&str_impressao_logotipo, &novo.str_impressao_logotipo},
            {&str_impressao_dados_profissionais, &novo.str_impressao_dados_profissionais},
            {&str_impressao_rotulo_medico, &novo.str_impressao_rotulo_medico},
            {&str_impressao_rotulo_fono, &novo.str_impressao_rotulo_fono},
            {&str_impressao_profissional_avaliacao, &novo.str_impressao_profissional_avaliacao},
            {&str_impressao_profissional_realizacao, &novo.str_impressao_profissional_realizacao},
            {&str_impressao_dados_clinica, &novo.str_impressao_dados_clinica},
            {&str_impressao_diagnostico, &novo.str_impressao_diagnostico},
            {&str_impressao_rotulo_diagnostico, &novo.str_impressao_rotulo_diagnostico},
            {&str_impressao_historia_clinica, &novo.str_impressao_historia_clinica},
            {&str_impressao_rotulo_historia_clinica, &novo.str_impressao_rotulo_historia_clinica},
            {&str_impressao_avaliacao_final, &novo.str_impressao_avaliacao_final},
            {&str_impressao_rotulo_avaliacao_final, &novo.str_impressao_rotulo_avaliacao_final},
            {&str_impressao_dados_paciente, &novo.str_impressao_dados_paciente},
            {&str_impressao_exames, &novo.str_impressao_exames},
            {&str_impressao_impressao_colorida, &novo.str_impressao_impressao_colorida},
            {&str_impressao_filtro_digital, &novo.str_impressao_filtro_digital},
            {&str_impressao_utilizar_grade, &novo.str_impressao_utilizar_grade},
        };
        for (const auto& [k, campo] : impressao) {
            // Compares addresses, not texts, so the table must point to the key constants
            // themselves. The two header lines come back empty when missing; the other print keys
            // give ERRO.
            const bool linha_cabecalho =
                k == &str_impressao_primeira_linha_cabecalho || k == &str_impressao_segunda_linha_cabecalho;
            *campo = ler(kImpressao, *k, linha_cabecalho ? QString() : ERRO);
        }

        // Stops at 8 because exam 9 has other fields, read after this loop.
        for (int i = 1; i <= 8; ++i) {
            typ__configuracao_exame& e = novo.exame[i];
            for (int j = 1; j <= 2; ++j) {
                const QString s = secao_canal(novo, i, j);
                // Read once per channel into the same field, so what the section of channel 2
                // gives is what stays.
                e.str_aquisicao_valor_escala_automatica = ler(s, str_aquisicao_valor_escala_automatica, ERRO);
                // The lookup goes by key name, so one pass over the table is enough despite the
                // split in the written text.
                for (const campo_canal_exame& c : g_campos_canal_exame)
                    (e.*c.membro)[j] = ler(s, QLatin1String(c.nome), ERRO);
            }
        }
        for (size_t f = 0; f < g_campos_amplificador_eeg.size(); ++f) {
            // Must match the split in texto_registro. Field 5, for example, is read from the
            // section of channel 2 into element 2.
            const int j = f < 4 ? 1 : 2;
            (novo.exame[9].*g_campos_amplificador_eeg[f].membro)[j] =
                ler(secao_canal(novo, 9, j), QLatin1String(g_campos_amplificador_eeg[f].nome), ERRO);
        }

        // Mirrors the last loop of texto_registro: analysis section k fills exam k.
        for (int k = 1; k <= 7; ++k) {
            const QString s = secao_analise(novo, k);
            typ__configuracao_exame& e = novo.exame[k];
            e.str_aquisicao_mostrar_raro_frequente = ler(s, str_aquisicao_mostrar_raro_frequente, ERRO);
            e.str_aquisicao_utilizar_roteiro = ler(s, str_aquisicao_utilizar_roteiro, ERRO);
            e.int_aquisicao_id_roteiro =
                converter(int_aquisicao_id_roteiro, ler_numero(s, int_aquisicao_id_roteiro, QStringLiteral("-1")), vb::CInt);
            if (k == 1) {
                // The text has these keys for analysis 1 only; reading them for the others would
                // replace their fields with defaults.
                novo.analise[1].lng_id_criterio_analise = converter(
                    lng_id_criterio_analise, ler_numero(s, lng_id_criterio_analise, QStringLiteral("-1")), vb::CLng);
                novo.analise[1].str_faixa_estimulo = ler(s, chave::FAIXA_ESTIMULO, ERRO);
            }
        }
    } catch (const ErroConversao& e) {
        // The key follows the description in brackets, so the operator can find the value in the
        // text.
        platform::gsub__erro_padrao(QStringLiteral("sub__carregar_variaveis_registros"), kJanelaRestaurar,
                                    e.erro.number, e.erro.description() + QStringLiteral(" [") + e.chave +
                                                       QStringLiteral("]"));
        return false;
    }
    // The only write to the caller's record, reached once the conversions have all succeeded.
    ini = novo;
    return true;
}

// Compares what would be saved, not the records themselves: a difference in a field the text does
// not hold goes unlisted, and so does one that disappears in the conversion to Windows-1252.
QStringList reparos_registro(const typ__ini& lido, const typ__ini& aceito)
{
    // Both texts hold every key in the same lines: a line that differs is
    // a setting the rule changed.
    const QStringList antes = platform::from_cp1252(texto_registro(lido)).split(QStringLiteral("\r\n"));
    const QStringList depois = platform::from_cp1252(texto_registro(aceito)).split(QStringLiteral("\r\n"));
    QStringList r;
    QString secao;
    // The fixed layout gives both lists the same size; the smaller bound keeps the index valid in
    // any case.
    for (int i = 0; i < std::min(antes.size(), depois.size()); ++i) {
        const QString& a = antes.at(i);
        // Remembers the section so that the settings after it are listed under its name.
        if (a.startsWith(QLatin1Char('[')) && a.endsWith(QLatin1Char(']')))
            secao = a.mid(1, a.size() - 2);
        if (a == depois.at(i))
            continue;
        // Splitting at the first "=" keeps values that contain one whole.
        // "int_mapa_apenas_data_dias=-1" against "int_mapa_apenas_data_dias=30" lists that key
        // with -1 and 30.
        const qsizetype igual_a = a.indexOf(QLatin1Char('='));
        const qsizetype igual_d = depois.at(i).indexOf(QLatin1Char('='));
        // A line without "=" is a section header or a blank and holds no setting.
        if (igual_a < 0 || igual_d < 0)
            continue;
        // One arg call with four texts fills the places together, so a value that contains "%1" is
        // not taken for a placeholder, as it could be in chained calls. The key is trimmed because
        // some are written with a blank before the "=".
        r << platform::LoadResString(9749).arg(secao, a.left(igual_a).trimmed(), a.mid(igual_a + 1),
                                               depois.at(i).mid(igual_d + 1));
    }
    return r;
}

bool eh_texto_registro(const QString& nome_entrada)
{
    // Works because both constants are in upper case. The whole name is compared, so an entry with
    // a folder in front, such as "x/REG_QVR_22.RCO", does not match.
    const QString n = nome_entrada.toUpper();
    return n == QLatin1String(kArquivoRegistro) || n == QLatin1String(kArquivoRegistroAntigo);
}

} // namespace maintenance
