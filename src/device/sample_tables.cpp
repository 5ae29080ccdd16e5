/*
 * Computes the stimulus waveform as 12-bit samples and packs it into bytes for the module. The
 * entry function at the end picks pulse or tone from the panel's tab, gets plain 16-bit samples
 * from the matching helper, then writes them low byte first and sums them. The helpers signal
 * trouble in two ways: an unrecognised text gives an empty result or a cleared flag, while an
 * unusable number throws RuntimeError, which the entry function catches and reports. The caller
 * must set the checksum to 0 before an odd-ball pair, because both calls add to it.
 */
#include "device/sample_tables.h"

#include "platform/app_info.h"
#include "platform/error_box.h"
#include "platform/prompts.h"
#include "platform/string_table.h"
#include "platform/vb_numbers.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979;

double trunca(double x)
{
    return std::trunc(x);
}

int16_t inteiro16(double x)
{
    // Values are truncated before they come here, since 32767.5 would be refused. NaN needs its
    // own test because both comparisons are false for it.
    if (x < -32768.0 || x > 32767.0 || std::isnan(x))
        throw platform::RuntimeError(6, QStringLiteral("Overflow"));
    return static_cast<int16_t>(x);
}

} // namespace

namespace device {

std::vector<int16_t> amostras_trapezio(int duracao_us, double r, double p, double f, const QString& polaridade)
{
    int sinal;
    if (polaridade == platform::LoadResString(8108))
        sinal = -1;
    else if (polaridade == platform::LoadResString(8109) || polaridade == platform::LoadResString(8110))
        sinal = 1;
    else
        return {};
    const double total = r + f + p;
    if (total != 100) {
        if (total <= 0)
            throw platform::RuntimeError(11, QStringLiteral("Division by zero"));
        // Rescales the three parts to percentages: 20/20/10 becomes 40/40/20. The plateau takes
        // the remainder, so the parts still add up to 100 after rounding.
        r = r * 100 / total;
        f = f * 100 / total;
        p = 100 - f - r;
    }
    // 46.6472 points per millisecond.
    const int n = inteiro16(trunca(duracao_us * 46.6472 / 1000));
    // Durations under 22 µs come to 0 points and those past about 343 ms exceed 16000; both end as
    // error 6.
    if (n <= 0 || n > MAX_AMOSTRAS_TABELA)
        throw platform::RuntimeError(6, QStringLiteral("Overflow"));
    // For 500 µs at 30/40/30, n is 23, R is 6 and P is 9; F takes the remaining 8, so truncation
    // loses no point.
    const int R = static_cast<int>(trunca(n * r / 100));
    const int P = static_cast<int>(trunca(n * p / 100));
    const int F = n - R - P;
    std::vector<double> buf(static_cast<size_t>(n) + 2, 0.0);
    double x = 0;
    // The rise starts at 0 and stops one step short of the plateau: with R = 6 it goes 0, 292, 585
    // and on to 1755.
    for (int i = 0; i <= R && i <= n; ++i) {
        buf[i] = vb::RoundHalfEven(x);
        x += 2047.0 / (R + 1);
    }
    for (int i = R + 1; i <= R + P - 1 && i <= n; ++i)
        buf[i] = 2047;
    // The fall starts one step below the peak and reaches 0 only at index n, which is not copied
    // out: with F = 8 the samples run from 1820 down to 227.
    x = 2047.0 - 2047.0 / (F + 1);
    for (int i = R + P; i <= n; ++i) {
        buf[i] = vb::RoundHalfEven(x);
        x -= 2047.0 / (F + 1);
    }
    std::vector<int16_t> out(static_cast<size_t>(n));
    // Downward pulses span 1 to 2048 and upward ones 2048 to 4095, so both fit 12 bits.
    for (int i = 0; i < n; ++i)
        out[i] = static_cast<int16_t>(sinal < 0 ? 2048 - buf[i] : buf[i] + 2048);
    return out;
}

std::vector<int16_t> amostras_tom(const QString& envoltoria, bool oddball, double ciclos_in, double freq_in,
                                  double subida, double plato, const QString& polaridade, int16_t* pontos,
                                  bool* envoltoria_valida, bool* polaridade_valida)
{
    const int16_t c = vb::CInt(ciclos_in);
    const int16_t fr = vb::CInt(freq_in);
    if (fr == 0 || c == 0)
        throw platform::RuntimeError(11, QStringLiteral("Division by zero"));
    const double k = oddball ? 1.52 : 1.345;
    // Points for the whole burst, not for one cycle: 2 cycles at 1000 Hz give 97, or 86 for the
    // odd-ball divisor. Frequency and cycles of opposite sign give a negative count, refused
    // below.
    const int16_t m = inteiro16(trunca(65535.0 / (fr * k) * c));
    if (m <= 0)
        throw platform::RuntimeError(6, QStringLiteral("Overflow"));
    if (pontos)
        *pontos = m;
    // Uses the uncapped m, so a burst cut at 16000 points keeps its pitch and just ends early.
    const double w = 2 * kPi * c / m;
    const int n = std::min<int>(m, MAX_AMOSTRAS_TABELA);

    std::vector<double> s(static_cast<size_t>(n), 0.0);
    const bool compressao = polaridade == QLatin1String("Alternada") || polaridade == QLatin1String("Compressao")
                            || polaridade == platform::LoadResString(8110)
                            || polaridade == platform::LoadResString(8109);
    const bool rarefacao = polaridade == QLatin1String("Rarefacao") || polaridade == platform::LoadResString(8108);
    if (polaridade_valida)
        *polaridade_valida = compressao || rarefacao;
    // Rarefaction shifts the sine by half a turn, so it starts downward. An unknown polarity skips
    // the loop and leaves zeros.
    for (int i = 0; i < n && (compressao || rarefacao); ++i)
        s[i] = trunca(2047 * std::sin(i * w + (rarefacao ? kPi : 0.0)));

    // The windows are computed over an even length so that the mirrored halves meet: 97 samples
    // use L = 98, and the last weight goes unused. L is at least 2, which keeps L - 1 above 0.
    const int L = n % 2 ? n + 1 : n;
    std::vector<double> peso(static_cast<size_t>(L) + 1, 0.0);
    bool valida = true;
    if (envoltoria == platform::LoadResString(498)) {  // Bartlett
        for (int i = 0; i <= L / 2 - 1; ++i)
            peso[i] = peso[L - 1 - i] = 2.0 * i / (L - 1);
    } else if (envoltoria == platform::LoadResString(499)) {  // Blackman
        for (int i = 0; i < L; ++i)
            peso[i] = 0.42 - 0.5 * std::cos(2 * kPi * i / (L - 1)) + 0.08 * std::cos(4 * kPi * i / (L - 1));
    } else if (envoltoria == platform::LoadResString(496)) {  // Hamming
        for (int i = 0; i < L; ++i)
            peso[i] = 0.54 - 0.46 * std::cos(2 * kPi * i / (L - 1));
    } else if (envoltoria == platform::LoadResString(497)) {  // Hanning
        for (int i = 1; i < L; ++i)
            peso[i] = 0.5 * (1 - std::cos(2 * kPi * (i + 1) / (L + 1)));
    } else if (envoltoria == platform::LoadResString(502)) {  // Retangular
        for (int i = 0; i < L; ++i)
            peso[i] = 1;
    } else if (envoltoria == platform::LoadResString(501)) {  // Triangular
        // Unlike Bartlett, whose ends are 0, this one starts at 1/L and so keeps a little of the
        // outermost samples.
        for (int i = 0; i <= L / 2 - 1; ++i)
            peso[i] = peso[L - 1 - i] = (2.0 * i + 1) / L;
    } else if (envoltoria == platform::LoadResString(523)) {  // Trapezoidal
        // With L = 86 and 30/40 percent, a is 26, b is 34 and q is 26: weights climb from 1/27 to
        // 1 at index 26, hold through index 60, then fall to 2/27 at index 85.
        const int a = static_cast<int>(vb::RoundHalfEven(subida * L / 100));
        const int b = static_cast<int>(vb::RoundHalfEven(plato * L / 100));
        const int q = n - a - b;
        for (int i = 0; i <= a && i < L; ++i)
            peso[i] = (i + 1.0) / (a + 1);
        for (int i = a + 1; i <= a + b && i < L; ++i)
            peso[i] = 1;
        for (int i = a + b + 1; i < L; ++i)
            peso[i] = 1 - double(i - a - b) / (q + 1);
    } else {
        valida = false;
    }
    if (envoltoria_valida)
        *envoltoria_valida = valida;
    if (!valida)
        return {};
    std::vector<int16_t> out(static_cast<size_t>(n));
    // Weights don't exceed 1, so samples stay within 0 to 4094.
    for (int i = 0; i < n; ++i)
        out[i] = static_cast<int16_t>(trunca(s[i] * peso[i]) + 2047);
    return out;
}

} // namespace device

bool fun__gera_amostras_tabela_estimulacao(QByteArray& str_tabela_amostras, const QString& str_envoltoria_tom,
                                           uint8_t byt_id_tipo_exame, double var_num_ciclos,
                                           double var_freq_estimulo, double var_trapezoidal_subida,
                                           double var_trapezoidal_plato, QByteArray* str_bytes_num_pontos_gerar,
                                           int32_t& var_checksum, const device::PainelAquisicao& painel)
{
    const bool oddball = byt_id_tipo_exame == 4 || byt_id_tipo_exame == 5;
    try {
        std::vector<int16_t> amostras;
        if (painel.sst__tipos_estimulo == device::ABA_TRAPEZIO
            && painel.sst__tipos_estimulo_caption == platform::LoadResString(8216)) {
            amostras = device::amostras_trapezio(painel.sld__duracao_trapezio, painel.sld__subida_trapezio,
                                                 painel.sld__plato_trapezio, painel.sld__descida_trapezio,
                                                 painel.cbo__polaridade_trapezio.text);
            if (amostras.empty())
                return false;
        } else if (painel.sst__tipos_estimulo == device::ABA_TOM
                   && painel.sst__tipos_estimulo_caption == platform::LoadResString(417)) {
            const QString& polaridade =
                oddball ? painel.cbo__tom_raro_freq_polaridade.text : painel.cbo__polaridade_tom.text;
            int16_t pontos = 0;
            bool envoltoria_ok = false, polaridade_ok = false;
            amostras = device::amostras_tom(str_envoltoria_tom, oddball, var_num_ciclos, var_freq_estimulo,
                                            var_trapezoidal_subida, var_trapezoidal_plato, polaridade, &pontos,
                                            &envoltoria_ok, &polaridade_ok);
            // An unknown polarity still returns a full vector when the envelope is known, so an
            // empty() test would miss it; only the flag tells.
            if (!polaridade_ok) {
                // A flat table would play silence as if it were the stimulus.
                platform::MsgBox(platform::LoadResString(30777), platform::vbOKOnly, platform::app_title());
                return false;
            }
            if (!envoltoria_ok)
                return false;
            if (str_bytes_num_pontos_gerar) {
                str_bytes_num_pontos_gerar->clear();
                // Low byte first: 97 points go out as 0x61 0x00.
                str_bytes_num_pontos_gerar->append(static_cast<char>(static_cast<uint16_t>(pontos) & 0xFF));
                str_bytes_num_pontos_gerar->append(static_cast<char>(static_cast<uint16_t>(pontos) >> 8));
            }
        } else {
            return false;
        }

        QByteArray tabela;
        tabela.reserve(static_cast<int>(amostras.size()) * 2 + 2);
        int32_t soma = 0;
        for (int16_t a : amostras) {
            const auto v = static_cast<uint16_t>(a);
            tabela.append(static_cast<char>(v & 0xFF));
            tabela.append(static_cast<char>(v >> 8));
            // Even 16000 samples of 4095 sum to 65,520,000, well inside 32 bits.
            soma += a;
        }
        // The output table and checksum change only from here on, after the samples are complete,
        // so a failed call leaves both as they were.
        if (oddball) {
            var_checksum += soma;
            str_tabela_amostras.append(tabela);
        } else {
            var_checksum = soma;
            const auto n = static_cast<uint16_t>(amostras.size());
            str_tabela_amostras.append(static_cast<char>(n & 0xFF));
            str_tabela_amostras.append(static_cast<char>(n >> 8));
            str_tabela_amostras.append(tabela);
        }
        return true;
    } catch (const platform::RuntimeError& e) {
        platform::gsub__erro_padrao(QStringLiteral("fun__gera_amostras_tabela_estimulacao"),
                                    QStringLiteral("frm__22_aquisicao"), e.number, e.description());
        return false;
    }
}
