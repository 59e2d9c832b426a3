// Builds the factory results database from the schema script:
//   qmfactorydb SCRIPT DATABASE
// DATABASE must not exist yet. Exit status 0 when built, 1 otherwise.

#include "app/records/FactoryDatabase.h"

#include <QCoreApplication>
#include <QString>

#include <iostream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::cerr << "usage: qmfactorydb SCRIPT DATABASE" << std::endl;
        return 1;
    }
    QString why;
    if (!buildFactoryDatabase(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]), &why)) {
        std::cerr << "qmfactorydb: " << why.toStdString() << std::endl;
        return 1;
    }
    return 0;
}
