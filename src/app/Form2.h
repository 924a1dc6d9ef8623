#pragma once

#include "app/WindowSettings.h"
#include "common/Timeline.h"
#include "panels/PanelState.h"
#include "panels/ValueRegisterTable.h"
#include "registers/LogFormat.h"
#include "samples/SampleStore.h"

#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <QString>
#include <array>
#include <memory>

class AdapterMonitor;
class BackgroundPicture;
class ChargeOptionPanel;
class ChipLink;
class Clock;
class FileDialogService;
class IdentificationPanel;
class MessageService;
class InputFileService;
class PeriodicTimer;
class ValueRegisterPanel;
class QAction;
class LinkDisplay;
class QLabel;
class RefreshService;
class RegisterLog;
class SnapshotCommands;
class TestModeScreen;
class TestModeSwitch;
class frmAbout;
class frmBusHealth;
class frmPlot;
class frmMessages;
class RecordedMessageService;
class frmRegisters;

// What the main window needs from outside; main() builds the real ones, tests
// put the simulated board, a recording message service and a fake clock here.
struct Form2Services
{
    ChipLink &link;
    MessageService &messages;
    FileDialogService &files;
    Clock &clock;
    QString settingsFolder;
    QString workFolder;
    bool engineering = false;
    // Why the adapter cannot reach the test-mode device; empty when it can.
    QString testModeUnreachable;
    // Tells when the adapter goes and comes back; none: an unplug is only
    // noticed by the failing transactions, and nothing reopens the adapter.
    AdapterMonitor *monitor = nullptr;
};

// The main window: it composes the menus, the application and test-mode
// screens and the services, wires them, and runs start-up and shutdown.
class Form2 : public QMainWindow
{
    Q_OBJECT

public:
    static constexpr int WidthTwips = 13200;
    static constexpr int HeightTwips = 9200;
    static constexpr int ScreenTopTwips = 480;
    static constexpr int ScreenHeightTwips = 8040;

    explicit Form2(const Form2Services &services, QWidget *parent = nullptr);
    ~Form2() override;

    // The start-up steps, before the window is shown.
    void load();

    QString IniFileName() const { return m_settings.fileName(); }
    qint16 RefreshIntervalMs() const;
    qint16 LogIntervalMs() const;
    PanelState &panelState() { return m_panelState; }
    qint16 SelectedPart() const { return m_selectedPart; }
    void setSelectedPart(qint16 index) { m_selectedPart = index; }

    // Dresses the window for SelectedPart(): Charge Option tool tips
    // and grey bits, the register 0x3F frame caption, the expected device ID.
    void ChangePartNumber();

    // A passing message: the status bar until the next one, and the history.
    void showStatus(const QString &text);
    // A lasting condition of one source ("adapter", "log", ...): it stays in a
    // field of its own at the right of the status bar until the source clears
    // it with an empty text. Each new text goes to the history as well.
    void setCondition(const QString &source, const QString &text);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;

private:
    void buildMenus();
    void followDesktopPalette();
    void buildScreens();
    void buildApplicationScreen();
    void choosePart(int index);
    void paintBackground();
    void showBackground(bool testModeScreen);
    QSize screensSize() const;
    void buildTimedServices();
    void stopTimedServices();
    void shutdown();
    // The test-mode switch, the snapshot commands and the link's status.
    void connectCommands();
    void showRegistersDialog();
    void showAbout();
    void showPlot();
    // After a restore, the panels of the registers it wrote read them again,
    // as their Read buttons do: a refresh or a Write must not send the values
    // they showed before.
    void readRestored(const QList<Chip::RegisterId> &ids);
    // The adapter going and coming back, verified writes and the bus health.
    void connectLinkDisplay();
    void chooseVerifyWrites(bool on);
    void showLogFormat(LogFormat::Kind kind);
    void chooseLogFormat(LogFormat::Kind kind);
    void showMessages();
    void showBusHealth();
    void showBeside(QWidget &window);

    Form2Services m_services;
    frmMessages *m_history = nullptr;
    // Every message box of the window and its panels, also kept in the history.
    std::unique_ptr<RecordedMessageService> m_messages;
    QMap<QString, QString> m_conditions;
    QLabel *m_conditionField = nullptr;
    PanelState m_panelState;
    qint16 m_selectedPart = 0; // index in the part table
    WindowSettings m_settings;
    bool m_shutDown = false;

    // The plot's samples and marks are stamped on it, so that a change of the
    // system's time does not draw them back over earlier ones.
    Timeline m_timeline;
    SampleStore m_store;

    QAction *mnuLogClassic = nullptr;
    QAction *mnuLogCsv = nullptr;
    QAction *mnuVerifyWrites = nullptr;
    QWidget *picApplication = nullptr;
    QWidget *picTestMode = nullptr;
    BackgroundPicture *m_background = nullptr;
    QLabel *m_adapterLabel = nullptr;
    ChargeOptionPanel *m_chargeOption = nullptr;
    std::array<ValueRegisterPanel *, ValueRegisters::Count> m_valuePanels{};
    IdentificationPanel *m_identification = nullptr;
    RefreshService *m_refresh = nullptr;
    RegisterLog *m_log = nullptr;
    InputFileService *m_inputFile = nullptr;
    std::unique_ptr<TestModeScreen> m_testModeScreen;
    TestModeSwitch *m_testModeSwitch = nullptr;
    SnapshotCommands *m_snapshots = nullptr;
    LinkDisplay *m_linkDisplay = nullptr;
    QPointer<frmRegisters> m_registers;
    QPointer<frmAbout> m_about;
    QPointer<frmPlot> m_plot;
    QPointer<frmBusHealth> m_busHealth;
};
