/*
 * Turns the coded texts of one exam into a row of Configuracao_Exame. The amplifier text is
 * decoded by its own function into an array that the import later takes as finished input, so that
 * call has to come first. The import then decodes the exam and tone texts into numbered slots and
 * builds the column names and values from both arrays, the stimulus name in slot 3 choosing which
 * group of columns gets real values. The byte readers report bad input by throwing. The two
 * functions that return a result turn that into the error box and a failure value, while the
 * decoder between them lets it pass.
 */
#include "exchange/configuracao_10.h"

#include "config/typ_ini.h"
#include "exchange/configuracao_sem_valor.h"
#include "exchange/sql_troca.h"
#include "platform/error_box.h"
#include "platform/string_table.h"
#include "platform/vb_numbers.h"

#include <QStringList>
#include <QVariantList>

namespace exchange {

namespace {

const QString kNada = QStringLiteral("---");
// "Outro": a stimulus other than a click, which the tone text names.
constexpr int kTextoOutro = 418;

// A position past the end of a coded text (an archive's text cut short)
// stops the import with error 5, "Invalid procedure call or argument".
int codigo(const QByteArray& texto, int posicao)
{
    // Positions count from 1, so a position equal to the size is the last byte and the index below
    // is one less. Position 0 is not caught here: callers pass 1 or more.
    if (posicao > texto.size())
        throw platform::RuntimeError(5, QStringLiteral("Invalid procedure call or argument"));
    // Where char is signed, a byte of 200 would read as -56 without this cast, and every
    // comparison and table index downstream counts on 0 to 255.
    return static_cast<unsigned char>(texto.at(posicao - 1));
}

// Low byte first: the bytes 44 and 1 give 44 + 256 * 1 = 300. The result runs from 0 to 65535.
int numero(const QByteArray& texto, int primeira)
{
    return codigo(texto, primeira) + 256 * codigo(texto, primeira + 1);
}

// The tone's frequency and cycle count were read into 16-bit signed
// numbers: a high byte of 128 or more overflowed.
int numero_16(const QByteArray& texto, int primeira)
{
    // The high byte alone decides: 127 and 255 give at most 32767, while 128 already means 32768
    // or more.
    if (codigo(texto, primeira + 1) >= 128)
        throw platform::RuntimeError(6, QStringLiteral("Overflow"));
    return numero(texto, primeira);
}

// Both limits are accepted, and a value outside them is replaced by the default, not moved to the
// nearest limit: with 1 to 20000, 20000 stays and 20001 gives the default.
int faixa(int valor, int minimo, int maximo, int padrao)
{
    return valor < minimo || valor > maximo ? padrao : valor;
}

// The defaults of the ranged positions other than the noise limit: the
// factory values of BERA, left channel (the version 1.0 exams were BERA).
struct padroes_10 {
    int promediacoes = 0, frequencia = 0, click_duracao = 0, tom_frequencia = 0, estimulo = 0, mascaramento = 0;
};
const padroes_10& padroes()
{
    // Worked out on the first call and kept. The factory values are loaded into a local structure,
    // so the current settings in g_ini stay as they are.
    static const padroes_10 p = [] {
        typ__ini fabrica;
        gsub_carrega_padroes_fabrica(fabrica, EXAME_BERA);
        const typ__configuracao_exame& e = fabrica.exame[EXAME_BERA];
        auto n = [](const str_canais& campo) { return int(vb::Val(campo[CANAL_ESQUERDO])); };
        return padroes_10{n(e.str_promediacoes), n(e.str_frequencia),   n(e.str_click_duracao),
                          n(e.str_tom_frequencia), n(e.str_estimulo), n(e.str_mascaramento)};
    }();
    return p;
}

// The code indexes the table unchecked, so it must be 0 to 5; the decoder calls this only after
// testing for that.
QString envoltoria(int codigo_tom)
{
    static const char* const nomes[] = {"Hamming", "Hanning", "Bartlett", "Blackman", "Triangular", "Retangular"};
    return QString::fromLatin1(nomes[codigo_tom]);
}

} // namespace

// The position in the text is also the element number: code 2 at position 3 puts "1Hz" in element
// 3. The array is not cleared first, so an element whose code has no text keeps what the caller
// passed in.
bool fun__retorna_configuracao_amplificador_versao_1_0(configuracao_amplificador_10& fmstr_configuracao_amplificador,
                                                       const QByteArray& str_configuracao_antiga)
{
    // In these tables the code is the index, and nullptr marks a code without a text: here 9 gives
    // "1mV" and 12 gives "100µV". The size tests in the loop must match the table sizes.
    static const char* const ganho[16] = {nullptr, nullptr, nullptr, nullptr, nullptr,  nullptr,   nullptr,  nullptr,
                                          nullptr, "1mV",   "500µV", "200µV", "100µV", "50µV", "20µV", "10µV"};
    static const char* const passa_altas[8] = {"0,1Hz", "0,5Hz", "1Hz", "5Hz", "10Hz", "50Hz", "100Hz", "200Hz"};
    static const char* const passa_baixas[16] = {"10Hz",  nullptr, nullptr, nullptr, nullptr,  nullptr,  nullptr,  nullptr,
                                                 "20Hz",  "50Hz",  "100Hz", "200Hz", "500Hz", "1000Hz", "3000Hz", "5000Hz"};
    try {
        for (int p = 1; p <= 8; ++p) {
            const int c = codigo(str_configuracao_antiga, p);
            const char* texto = nullptr;
            if (p <= 2)
                texto = c < 16 ? ganho[c] : nullptr;
            else if (p <= 4)
                texto = c < 8 ? passa_altas[c] : nullptr;
            else if (p <= 6)
                texto = c < 16 ? passa_baixas[c] : nullptr;
            else
                texto = c == 0 ? "NAO" : "SIM";
            // The gains contain a µ, which takes two bytes in UTF-8; read as Latin-1 it would
            // become two characters.
            if (texto)
                fmstr_configuracao_amplificador[size_t(p)] = QString::fromUtf8(texto);
        }
        return false;
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("Fun__retorna_configuracao_amplificador"),
                                    QStringLiteral("frm__importar"), e);
        return true;
    }
}

// The exam text is decoded first because the tone text then overrides parts of it, namely the
// stimulus in slot 3 and the frequency in slot 13. A throw midway leaves the slots filled so far.
void decodifica_configuracao_10(configuracao_exame_10& campos, const QByteArray& exame, const QByteArray& tom,
                                int limite_ruido)
{
    // Some paths write no value to a slot, such as slot 8 for an unknown ear. Without this, the
    // value of an exam decoded earlier into the same array would remain.
    campos.fill(QVariant());
    const padroes_10& p = padroes();
    auto poe = [&](int slot, int valor) { campos[size_t(slot)] = QString::number(valor); };

    // Exam text, position by position.
    poe(1, faixa(numero(exame, 1), 1, 20000, p.promediacoes));
    poe(2, faixa(numero(exame, 3), 1, 1000, p.frequencia));
    // Provisional: a tone code from 0 to 7 replaces this name below.
    campos[3] = codigo(exame, 5) == 'o' ? platform::LoadResString(kTextoOutro) : QStringLiteral("Click");
    poe(4, faixa(numero(exame, 6), 50, 1000, p.click_duracao));
    poe(13, faixa(numero(exame, 8), 250, 8000, p.tom_frequencia));
    switch (codigo(exame, 10)) {
    case 'c': campos[5] = QStringLiteral("Compressao"); break;
    case 'a': campos[5] = QStringLiteral("Alternada"); break;
    default: campos[5] = QStringLiteral("Rarefacao"); break;
    }
    poe(6, faixa(codigo(exame, 11), 0, 130, p.estimulo));
    poe(7, faixa(codigo(exame, 12), 10, 130, p.mascaramento));
    switch (codigo(exame, 13)) {
    case 'e': campos[8] = QStringLiteral("Esquerdo"); break;
    case 'd': campos[8] = QStringLiteral("Direito"); break;
    case 'a': campos[8] = QStringLiteral("Ambos"); break;
    default: break;
    }
    // Slots 9, 10 and 12 have no accepted range and are stored as read. Slot 12 takes positions 19
    // and 20, which is why the text needs 20 bytes.
    poe(9, numero(exame, 14));
    poe(10, numero(exame, 16));
    poe(11, faixa(codigo(exame, 18), 1, 100, limite_ruido));
    poe(12, numero(exame, 19));

    // Tone text: a blank first byte says there is none.
    const int tipo = codigo(tom, 1);
    if (tipo == ' ') {
        for (int s = 14; s <= 18; ++s)
            campos[size_t(s)] = kNada;
        return;
    }
    for (int s = 16; s <= 18; ++s)
        campos[size_t(s)] = kNada;
    // A code above 7 other than the blank matches neither branch: slot 14 stays null, slot 3 keeps
    // the exam text's stimulus, and the tone numbers are still read below.
    if (tipo <= 5) {
        campos[14] = envoltoria(tipo);
        campos[3] = QStringLiteral("Tom");
    } else if (tipo == 6 || tipo == 7) {
        // The polarity these codes name was never stored: the trapezoid
        // takes the exam text's polarity.
        campos[14] = tipo == 6 ? QStringLiteral("Compressao") : QStringLiteral("Rarefacao");
        campos[3] = QStringLiteral("Trapezio");
    }
    // For a trapezoid, slots 16, 17 and 18 are the rise, the plateau and the fall, in that order,
    // and slot 15 stays null. This path needs 6 bytes of tone text, the other one 9.
    if (tipo == 6 || tipo == 7) {
        poe(16, codigo(tom, 4));
        poe(17, codigo(tom, 5));
        poe(18, codigo(tom, 6));
    } else {
        // Tone numbers were written with the blank of a positive number.
        const int frequencia = numero_16(tom, 8);
        // Both numbers are read before either slot is written, so an overflow here leaves slot 13
        // with the exam text's frequency. Bytes 232 and 3 at position 8 give 1000, stored as "
        // 1000".
        const int ciclos = numero_16(tom, 6);
        campos[13] = QLatin1Char(' ') + QString::number(frequencia);
        campos[15] = QLatin1Char(' ') + QString::number(ciclos);
    }
}

int32_t gfun__importa_configuracao_exame_versao_1_0(configuracao_exame_10& fmstr_configuracao_exame,
                                                    const configuracao_amplificador_10& fmstr_configuracao_amplificador,
                                                    const QByteArray& str_configuracao_antiga,
                                                    const QByteArray& str_configuracao_tom,
                                                    const QString& str_ouvido_sinais)
{
    try {
        auto& s = fmstr_configuracao_exame;
        const int limite =
            int(vb::Val(g_ini.exame[EXAME_BERA].str_limite_ruido[CANAL_ESQUERDO]));
        // Runs inside the try and before the insert, so a damaged text ends in the catch with no
        // row added.
        decodifica_configuracao_10(s, str_configuracao_antiga, str_configuracao_tom, limite);

        // Read only after decoding, when the tone text has had its say. The three names must stay
        // spelled exactly as the decoder writes them, or their columns all get "---".
        const QString estimulo = s[3].toString();
        const bool click = estimulo == QLatin1String("Click");
        const bool trapezio = estimulo == QLatin1String("Trapezio");
        const bool tom = estimulo == QLatin1String("Tom");
        // A column the decoding leaves without a value (the trapezoid's
        // duration, an amplifier code the tables lack) holds what this
        // program writes where a setting does not apply.
        auto se = [](bool usado, const QVariant& v) { return usado ? ou_nao_se_aplica(v) : QVariant(kNada); };

        QStringList nomes;
        QVariantList valores;
        // Names and values are matched by index in the insert, so both lists must grow together;
        // add columns only through this helper.
        auto poe = [&](const char* nome, const QVariant& v) {
            nomes << QString::fromLatin1(nome);
            valores << v;
        };
        poe("Str_Promediacoes", s[1]);
        poe("Str_Frequencia", s[2]);
        poe("Str_Tipo_Exame", QStringLiteral("Tracado"));
        poe("Str_Tipo_Estimulo", s[3]);
        poe("Str_Estimulo", s[6]);
        poe("Str_Mascaramento", s[7]);
        // An ear character 1.0 had no name for: the ear of the channels
        // the exam's signals were stored on.
        poe("str_ouvido", s[8].isNull() ? QVariant(str_ouvido_sinais) : s[8]);
        poe("Str_Taxa_Aquisicao", s[9]);
        poe("Str_Promediacao_Interna", s[10]);
        poe("Str_Limite_Ruido", s[11]);
        // Only the two windows version 1.0 offered have a name here; any
        // other number gives the window a new trace of BERA has, without
        // which the trace could not be drawn.
        if (s[12].toString() == QLatin1String("10"))
            poe("Str_Janela_Temporal", QStringLiteral("10ms"));
        else if (s[12].toString() == QLatin1String("15"))
            poe("Str_Janela_Temporal", QStringLiteral("20ms"));
        else
            poe("Str_Janela_Temporal", janela_temporal_nova(EXAME_BERA));
        poe("str_click_duracao", se(click, s[4]));
        poe("Str_Click_Polaridade", se(click, s[5]));
        poe("Str_Trapezio_Polaridade", se(trapezio, s[5]));
        // Slot 15 has two uses: here it is the trapezoid's duration, and further down it holds the
        // tone's cycles.
        poe("Str_Trapezio_Duracao", se(trapezio, s[15]));
        poe("Str_Trapezio_Subida", se(trapezio, s[16]));
        poe("Str_Trapezio_Descida", se(trapezio, s[18]));
        poe("Str_Trapezio_Plato", se(trapezio, s[17]));
        poe("Str_Tom_Envoltoria", se(tom, s[14]));
        // A tone always gets this polarity; the one decoded into slot 5 serves only clicks and
        // trapezoids.
        poe("Str_Tom_Polaridade", se(tom, QStringLiteral("Compressao")));
        poe("Str_Tom_Frequencia", se(tom, s[13]));
        poe("Str_Tom_Ciclos", se(tom, s[15]));
        for (const char* nome : {"Str_Tom_Subida", "Str_Tom_Descida", "Str_Tom_Plato"})
            poe(nome, kNada);

        const auto& a = fmstr_configuracao_amplificador;
        poe("Str_Canal_Esquerdo_Fundo_Escala", ou_nao_se_aplica(a[1]));
        poe("Str_Canal_Esquerdo_Filtro_Passa_Altas", ou_nao_se_aplica(a[3]));
        poe("Str_Canal_Esquerdo_Filtro_Passa_Baixas", ou_nao_se_aplica(a[5]));
        poe("Str_Canal_Esquerdo_Filtro_Notch", ou_nao_se_aplica(a[7]));
        poe("Str_Canal_Direito_Fundo_Escala", ou_nao_se_aplica(a[2]));
        poe("Str_Canal_Direito_Filtro_Passa_Altas", ou_nao_se_aplica(a[4]));
        poe("Str_Canal_Direito_Filtro_Passa_Baixas", ou_nao_se_aplica(a[6]));
        poe("Str_Canal_Direito_Filtro_Notch", ou_nao_se_aplica(a[8]));
        for (const char* nome :
             {"Str_Canal_3_Fundo_Escala", "Str_Canal_3_Filtro_Passa_Altas", "Str_Canal_3_Filtro_Passa_Baixas",
              "Str_Canal_3_Filtro_Notch", "Str_Canal_4_Fundo_Escala", "Str_Canal_4_Filtro_Passa_Altas",
              "Str_Canal_4_Filtro_Passa_Baixas", "Str_Canal_4_Filtro_Notch", "Str_Paradigma",
              "Str_Tom_Raro_Envoltoria", "Str_Tom_Raro_Freq_Polaridade", "Str_Tom_Raro_Frequencia",
              "Str_Tom_Raro_Ciclos", "Str_Tom_Raro_Subida", "Str_Tom_Raro_Descida", "Str_Tom_Raro_Plato",
              "Str_Tom_Freq_Envoltoria", "Str_Tom_Freq_Frequencia", "Str_Tom_Freq_Ciclos", "Str_Tom_Freq_Subida",
              "Str_Tom_Freq_Descida", "Str_Tom_Freq_Plato"})
            poe(nome, kNada);
        poe("str_Tipo_de_Fone", QStringLiteral("TDH-39"));

        // The insert comes last, once every value is ready, and its key is what the caller stores
        // as the exam's configuration.
        return sql::insere_com_chave(QStringLiteral("Configuracao_Exame"), QStringLiteral("Id_Configuracao_Exame"),
                                     nomes, valores);
    } catch (const std::exception& e) {
        // 0, the key no configuration has: the exam then names none.
        platform::gsub__erro_padrao(QStringLiteral("gfun__importa_configuracao_exame_versao_1_0"),
                                    QStringLiteral("bas__22_funcoes_gerais"), e, true);
        return 0;
    }
}

} // namespace exchange
