/*
 * Builds the section names that depend on exam type and channel, and the serial port keys. Stored
 * settings are found by these exact texts, so changing a letter would leave existing values
 * unread.
 */
#include "config/settings_keys.h"

namespace {

// Names as the sections spell them; EcochG's analysis section has always
// been spelled "EchohG" and existing settings live there.
struct nomes_secao {
    const char* exame;
    const char* analise;
};
const nomes_secao NOMES[10] = {
    {nullptr, nullptr}, {"BERA", "BERA"}, {"MLR", "MLR"}, {"LLR", "LLR"}, {"P300", "P300"},
    {"MMN", "MMN"}, {"SSP", "SSP"}, {"EcochG", "EchohG"}, {"VEMP", "VEMP"}, {"EEG", "EEG"},
};

} // namespace

QString secao::canal(uint8_t codigo_exame, uint8_t canal)
{
    // Tested before the table is indexed, as row 0 holds null names. Code 10, although a known
    // exam type, has no section.
    if (codigo_exame < 1 || codigo_exame > 9 || canal < 1 || canal > 2)
        return QString();
    return QStringLiteral("Configuracao do Exame - ") + QLatin1String(NOMES[codigo_exame].exame)
        + (canal == 1 ? QStringLiteral(" - Canal Esquerdo") : QStringLiteral(" - Canal Direito"));
}

QString secao::analise(uint8_t codigo_exame)
{
    if (codigo_exame < 1 || codigo_exame > 9)
        return QString();
    // Code 7 gives "Configuracao da Analise Automatica - EchohG".
    return QStringLiteral("Configuracao da Analise Automatica - ")
        + QLatin1String(NOMES[codigo_exame].analise);
}

QString chave::porta_serial(int numero) { return QStringLiteral("COM") + QString::number(numero); }
