#pragma once
// The program's own version as it shows and sends it.
#include <QString>

// Version numbers of this release.
constexpr int VERSAO_MAIOR = 2;
constexpr int VERSAO_MENOR = 2;
constexpr int VERSAO_REVISAO = 0;

// Version date of this release, as the start-up sets g_str_data_versao.
inline QString data_versao_programa() { return QStringLiteral("27/03/2012"); }

// "2.2.0": the first digit of the major and of the minor number and the
// first three of the revision, each written in plain decimal.
QString gfun__texto_versao(int maior = VERSAO_MAIOR, int menor = VERSAO_MENOR,
                           int revisao = VERSAO_REVISAO);

// The program's copyright notice.
QString texto_copyright();
