// quorvel_leitor_jet <jet file> <new SQLite file>
// Copies an old Jet database into SQLite for the program, which runs it
// with limits on time, memory and output so that a damaged file cannot
// hang or exhaust the program itself.
#include "exchange/leitor_jet.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList argumentos = QCoreApplication::arguments();
    argumentos.removeFirst();
    return exchange::executa_leitor_jet(argumentos);
}
