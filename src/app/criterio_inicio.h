#pragma once
// The analysis criterion BERA starts with: the one named in the settings.
#include <QString>
#include <cstdint>

// Id of the criterion named `nome` in Criterio_Analise (names compare
// without regard to case), after removing every "  (Padrão)" the list of
// criteria appends to built-in names; 1, the built-in default criterion,
// when none has that name.
int32_t gfun__id_criterio_por_nome(QString nome);

// Reads "Nome_Criterio_Analise" of "Análise Automática". When one is set
// (not "-1"), BERA's criterion of g_ini becomes its id and the result is
// true (the caller validates and saves the settings again); otherwise the
// loaded criterion stays and the result is false.
bool gsub__define_criterio_padrao();
