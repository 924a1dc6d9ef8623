// The yardstick of bench_cli_startup: a Qt program that starts and exits and does
// nothing else.
#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    return 0;
}
