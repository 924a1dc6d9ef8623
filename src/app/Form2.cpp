/*
 * Builds and runs the main window: menus from a table, the application and test-mode screens over
 * a background picture, the timed services, and the commands that reach the chip through the
 * shared link. The constructor only builds. load() opens the adapter, applies the saved settings,
 * lays out the screens and fixes the window size. shutdown() stops the timers, closes the device
 * and closes every child window, and does so only once. Status texts go to the status bar and the
 * message history, while conditions are kept per source and joined in a permanent status-bar
 * field.
 */
#include "app/Form2.h"

#include "Version.h"
#include "app/BackgroundPicture.h"
#include "app/LinkDisplay.h"
#include "app/SampleRecorder.h"
#include "app/SnapshotCommands.h"
#include "app/frmAbout.h"
#include "app/frmBusHealth.h"
#include "app/frmMessages.h"
#include "automation/InputFileService.h"
#include "automation/PeriodField.h"
#include "automation/RefreshService.h"
#include "automation/RegisterLog.h"
#include "chip/PartTable.h"
#include "common/Clock.h"
#include "common/MessageService.h"
#include "common/Miscellaneous.h"
#include "common/PeriodicTimer.h"
#include "link/ChipLink.h"
#include "panels/ChargeOptionPanel.h"
#include "panels/IdentificationPanel.h"
#include "panels/PartSelector.h"
#include "panels/ValueRegisterPanel.h"
#include "plot/frmPlot.h"
#include "registers/SettingsFile.h"
#include "testmode/TestModeScreen.h"
#include "testmode/TestModeSwitch.h"
#include "testmode/TestRegisterPanel.h"
#include "testmode/frmRegisters.h"
#include "widgets/Twips.h"
#include "widgets/WindowPlacement.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHash>
#include <QIcon>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>

namespace {
// The title shown on the message box that load() raises when no adapter opens.
const QString ApplicationTitle = QLatin1String(Version::ApplicationTitle);
} // namespace

Form2::Form2(const Form2Services &services, QWidget *parent)
    : QMainWindow(parent)
    , m_services(services)
    , m_settings(services.settingsFolder, [this](const QString &text) { showStatus(text); })
    , m_timeline(services.clock)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/mz510x-evsw.svg")));
    // The history window is created first, because the recorded message service and every
    // showStatus call write into it.
    m_history = new frmMessages(m_services.clock, this);
    // Messages go to the injected service and are also recorded in the history window.
    m_messages = std::make_unique<RecordedMessageService>(m_services.messages, *m_history);
    buildMenus();
    // The screens must exist before connectCommands, which collects the panels' bit rows for the
    // link display.
    buildScreens();
    connectCommands();
    statusBar()->setObjectName(QStringLiteral("statusBar"));
    m_conditionField = new QLabel(statusBar());
    m_conditionField->setObjectName(QStringLiteral("lblCondition"));
    m_conditionField->hide();
    statusBar()->addPermanentWidget(m_conditionField);
    // Called only after the condition field exists, since it recolours that field.
    followDesktopPalette();
}

Form2::~Form2()
{
    // Also reached after closeEvent has already run shutdown; the m_shutDown flag makes the second
    // call do nothing.
    shutdown();
}

// The screens' picture is a light sky: on a dark desktop the screens keep the
// light palette the picture was drawn for, as white text over the sky could
// not be read. The menus, the status bar and the other windows follow the
// desktop. On a light desktop nothing is set, and the window looks as it did.
void Form2::followDesktopPalette()
{
    // A window colour whose lightness is below 128, out of 255, counts as a dark desktop.
    const bool dark = QApplication::palette().color(QPalette::Window).lightness() < 128;
    // An empty QPalette lets the background take the desktop's palette again.
    m_background->setPalette(dark ? style()->standardPalette() : QPalette());
    QPalette red = m_conditionField->palette();
    // The condition text is red either way, just lighter on a dark desktop so it stays readable.
    red.setColor(QPalette::WindowText, dark ? QColor(0xFF, 0x70, 0x70) : QColor(0xC0, 0x00, 0x00));
    m_conditionField->setPalette(red);
}

void Form2::buildMenus()
{
    // Each line: a menu (no action), a separator (no name) or an action, in
    // the menu named first, in the order shown.
    struct Line
    {
        const char *menu; // empty: the menu bar
        const char *name;
        const char *caption;
        QKeySequence shortcut;
        bool checkable;
        void (*action)(Form2 &form);
    };
    const Line lines[] = {
        {"", "mnuFile", "&File", {}, false, nullptr},
        {"mnuFile",
         "mnuSaveRegisters",
         "&Save Registers...",
         {},
         false,
         [](Form2 &form) { form.m_snapshots->save(form.m_selectedPart); }},
        {"mnuFile",
         "mnuRestoreRegisters",
         "&Restore Registers...",
         {},
         false,
         [](Form2 &form) { form.m_snapshots->restore(form.m_selectedPart); }},
        {"mnuFile",
         "mnuCompareRegisters",
         "&Compare with Chip...",
         {},
         false,
         [](Form2 &form) { form.m_snapshots->compare(form.m_selectedPart); }},
        {"mnuFile", nullptr, nullptr, {}, false, nullptr},
        {"mnuFile", "mnuLogFormat", "&Log Format", {}, false, nullptr},
        {"mnuLogFormat",
         "mnuLogClassic",
         "&Classic text (.txt)",
         {},
         true,
         [](Form2 &form) { form.chooseLogFormat(LogFormat::Kind::Classic); }},
        {"mnuLogFormat",
         "mnuLogCsv",
         "C&SV (.csv)",
         {},
         true,
         [](Form2 &form) { form.chooseLogFormat(LogFormat::Kind::Csv); }},
        {"mnuFile",
         "mnuVerifyWrites",
         "&Verify Writes",
         {},
         true,
         [](Form2 &form) { form.chooseVerifyWrites(form.mnuVerifyWrites->isChecked()); }},
        {"mnuFile", nullptr, nullptr, {}, false, nullptr},
        {"mnuFile", "mnuExit", "E&xit", QKeySequence(Qt::CTRL | Qt::Key_Q), false, [](Form2 &form) { form.close(); }},
        {"", "mnuView", "&View", {}, false, nullptr},
        {"mnuView", "mnuPlot", "&Plot", QKeySequence(Qt::CTRL | Qt::Key_P), false,
         [](Form2 &form) { form.showPlot(); }},
        {"mnuView", "mnuMessages", "&Messages", {}, false, [](Form2 &form) { form.showMessages(); }},
        {"mnuView", "mnuBusHealth", "&Bus Health", {}, false, [](Form2 &form) { form.showBusHealth(); }},
        {"", "mnuI2C", "&I2C", {}, false, nullptr},
        {"mnuI2C",
         "mnuReadWriteI2C",
         "&Read and Write Registers",
         {},
         false,
         [](Form2 &form) { form.showRegistersDialog(); }},
        {"", "mnuOptions", "&Options", {}, false, nullptr},
        {"mnuOptions",
         "mnuApplication",
         "&Application",
         {},
         false,
         [](Form2 &form) { form.m_testModeSwitch->run(TestModeSwitch::Command::Application); }},
        {"mnuOptions", "mnuTestModes", "&Test Mode Screens", {}, false, nullptr},
        {"mnuTestModes",
         "mnuApplicationTestMode",
         "&Application Screen",
         {},
         false,
         [](Form2 &form) { form.m_testModeSwitch->run(TestModeSwitch::Command::ApplicationScreen); }},
        {"mnuTestModes",
         "mnuTestMode",
         "&EEPROM Screen",
         {},
         false,
         [](Form2 &form) { form.m_testModeSwitch->run(TestModeSwitch::Command::EepromScreen); }},
        {"", "mnuHelp", "&Help", {}, false, nullptr},
        {"mnuHelp", "mnuAbout", "&About mz510x EVSW", {}, false, [](Form2 &form) { form.showAbout(); }},
    };
    QHash<QString, QMenu *> menus;
    QHash<QString, QAction *> actions;
    for (const Line &line : lines) {
        const QString parentName = QLatin1String(line.menu);
        // A menu line must come before the lines inside it. An empty menu name finds no entry and
        // gives null, which means the menu bar.
        QMenu *parent = menus.value(parentName);
        const QString name = QLatin1String(line.name);
        const QString caption = QLatin1String(line.caption);
        // Separators and actions are added straight to their parent menu, so only menu lines may
        // have the menu bar as parent.
        if (!line.name) {
            parent->addSeparator();
        } else if (!line.action) {
            QMenu *menu = parent ? parent->addMenu(caption) : menuBar()->addMenu(caption);
            menu->setObjectName(name);
            menus.insert(name, menu);
        } else {
            QAction *action = parent->addAction(caption);
            action->setObjectName(name);
            action->setCheckable(line.checkable);
            if (!line.shortcut.isEmpty())
                action->setShortcut(line.shortcut);
            // The function pointer is copied into the lambda, so the table can go out of scope
            // once the menus are built.
            connect(action, &QAction::triggered, this, [this, run = line.action] { run(*this); });
            actions.insert(name, action);
        }
    }
    // These three actions are kept because the settings and the format choice check or read them
    // later.
    mnuLogClassic = actions.value(QStringLiteral("mnuLogClassic"));
    mnuLogCsv = actions.value(QStringLiteral("mnuLogCsv"));
    mnuVerifyWrites = actions.value(QStringLiteral("mnuVerifyWrites"));
    // The group makes the two formats exclusive. Classic stays checked until load() applies the
    // saved format.
    auto *formats = new QActionGroup(menus.value(QStringLiteral("mnuLogFormat")));
    formats->addAction(mnuLogClassic);
    formats->addAction(mnuLogCsv);
    mnuLogClassic->setChecked(true);

    // Test-mode writes change trim registers of the chip: these two menus stay
    // hidden and disabled unless the program runs in engineering mode.
    for (const char *name : {"mnuI2C", "mnuOptions"}) {
        // menuAction() is the menu's entry in its parent; hiding and disabling it removes the
        // whole menu together with its shortcuts.
        QAction *menu = menus.value(QLatin1String(name))->menuAction();
        menu->setVisible(m_services.engineering);
        menu->setEnabled(m_services.engineering);
    }
}

void Form2::buildScreens()
{
    // The central widget carries everything in the window, and m_background keeps its own type so
    // showBoard can be called on it.
    auto *central = new BackgroundPicture(QStringLiteral(":/pictures/background.svg"), this);
    central->setObjectName(QStringLiteral("centralWidget"));
    setCentralWidget(central);
    m_background = central;

    // The band above the screens tells which adapter and folders are in use.
    auto *band = new QWidget(central);
    band->setObjectName(QStringLiteral("infoBand"));
    Twips::place(*band, 0, 0, WidthTwips, ScreenTopTwips);
    m_adapterLabel = new QLabel(band);
    m_adapterLabel->setObjectName(QStringLiteral("lblAdapter"));
    // The label is inset by 120 twips on each side of the band.
    Twips::place(*m_adapterLabel, 120, 0, WidthTwips - 240, ScreenTopTwips);

    picApplication = new QWidget(central);
    picApplication->setObjectName(QStringLiteral("picApplication"));
    picTestMode = new QWidget(central);
    picTestMode->setObjectName(QStringLiteral("picTestMode"));
    // The test-mode screen starts hidden, and load() shows the application screen.
    picTestMode->hide();
    // Only the engineering menus lead to the test-mode screen: without them
    // its panels (a third of the start-up's work) are not built at all.
    if (m_services.engineering) {
        m_testModeScreen = std::make_unique<TestModeScreen>(*picTestMode, m_services.link, *m_messages);
        // The panels' status messages reach the main window only when the test-mode screen has
        // been built.
        for (TestRegisterPanel *panel : picTestMode->findChildren<TestRegisterPanel *>())
            connect(panel, &TestRegisterPanel::statusMessage, this, &Form2::showStatus);
    }
    buildApplicationScreen();
}

void Form2::buildApplicationScreen()
{
    // The controls are laid out in twips for an 8-point font. Their captions
    // are plain Latin text, drawn without kerning pairs or ligatures: laying
    // one out then maps characters to glyphs instead of running the shaping
    // engine over it.
    QFont font = picApplication->font();
    font.setPointSize(8);
    font.setStyleStrategy(QFont::PreferNoShaping);
    picApplication->setFont(font);
    m_chargeOption = new ChargeOptionPanel(m_services.link, m_panelState, *m_messages, picApplication);
    // When the charge option panel asks for it, ChangePartNumber applies the selected part to
    // every panel again.
    connect(m_chargeOption, &ChargeOptionPanel::partDressingNeeded, this, &Form2::ChangePartNumber);
    connect(m_chargeOption, &RegisterFrame::statusMessage, this, &Form2::showStatus);
    // There is one panel per entry in the value-register table, in table order, so
    // m_valuePanels[i] shows ValueRegisters::table()[i].
    for (int i = 0; i < ValueRegisters::Count; ++i) {
        m_valuePanels[i] = new ValueRegisterPanel(ValueRegisters::table()[i], m_services.link, m_panelState,
                                                  *m_messages, picApplication);
        connect(m_valuePanels[i], &RegisterFrame::statusMessage, this, &Form2::showStatus);
    }
    m_identification = new IdentificationPanel(m_services.link, *m_messages, picApplication);
    // The part selector is owned by the application screen; only its signal is used here.
    connect(new PartSelector(picApplication), &PartSelector::partChosen, this, &Form2::choosePart);
    // The timed services are built last, because they take the finished charge option and value
    // panels.
    buildTimedServices();
}

void Form2::buildTimedServices()
{
    const ChargerPanels panels{*m_chargeOption, m_valuePanels};
    m_refresh = new RefreshService(panels, m_services.link, picApplication);
    m_log =
        new RegisterLog(panels, m_services.link, m_services.clock, m_timeline, m_services.workFolder, picApplication);
    m_inputFile =
        new InputFileService(panels, m_services.link, m_refresh->periodField(), m_services.workFolder, picApplication);
    // The refresh and the input file exclude each other; the log runs beside either.
    connect(m_refresh, &RefreshService::switchedOn, m_inputFile, &InputFileService::untick);
    connect(m_inputFile, &InputFileService::switchedOn, m_refresh, &RefreshService::untick);
    connect(m_refresh, &RefreshService::statusMessage, this, &Form2::showStatus);
    connect(m_log, &RegisterLog::statusMessage, this, &Form2::showStatus);
    connect(m_inputFile, &InputFileService::statusMessage, this, &Form2::showStatus);
    const std::pair<TimedService *, QString> conditions[] = {
        {m_refresh, QStringLiteral("refresh")},
        {m_log, QStringLiteral("log")},
        {m_inputFile, QStringLiteral("input file")},
    };
    // Each service's condition is filed under its own source name, so clearing one leaves the
    // others in the field.
    for (const auto &[service, source] : conditions)
        connect(service, &TimedService::conditionChanged, this,
                [this, source = source](const QString &text) { setCondition(source, text); });
    // Every word read from or written to a charger register goes to the
    // sample store that the plot draws.
    auto *samples = new SampleRecorder(m_store, m_timeline, this);
    // The charge option panel, every value panel and the log all feed the same store on one
    // timeline.
    samples->watch(*m_chargeOption);
    for (ValueRegisterPanel *panel : m_valuePanels)
        samples->watch(*panel);
    samples->watch(*m_log);
}

void Form2::readRestored(const QList<Chip::RegisterId> &ids)
{
    // Each restored register is read back from the chip into whichever panel shows it. Ids that
    // match no panel are passed over.
    for (const Chip::RegisterId id : ids) {
        if (id == Chip::RegisterId::ChargeOption)
            m_chargeOption->ReadChargeOption();
        for (ValueRegisterPanel *panel : m_valuePanels)
            if (panel->definition().id == id)
                panel->read();
    }
}

qint16 Form2::RefreshIntervalMs() const
{
    return m_refresh->RefreshIntervalMs();
}

qint16 Form2::LogIntervalMs() const
{
    return m_log->LogIntervalMs();
}

void Form2::stopTimedServices()
{
    // Disabling the three timers stops refresh, logging and the input file together.
    for (PeriodicTimer *timer : {&m_refresh->timer(), &m_log->timer(), &m_inputFile->timer()})
        timer->setEnabled(false);
}

void Form2::choosePart(int index)
{
    // The index is stored unchecked, and ChangePartNumber ignores one outside the part table.
    m_selectedPart = qint16(index);
    ChangePartNumber();
}

void Form2::connectCommands()
{
    // The switch receives the window itself, along with the services' flag for an unreachable test
    // mode.
    m_testModeSwitch = new TestModeSwitch(m_services.link, *m_messages, *this, m_services.testModeUnreachable);
    connect(m_testModeSwitch, &TestModeSwitch::titleChanged, this, &QWidget::setWindowTitle);
    connect(m_testModeSwitch, &TestModeSwitch::applicationScreenChosen, this, [this] {
        picTestMode->hide();
        picApplication->show();
        // The application screen shows the whole picture with the board; the test-mode screen
        // shows only the sky.
        showBackground(false);
    });
    connect(m_testModeSwitch, &TestModeSwitch::testModeScreenChosen, this, [this] {
        picApplication->hide();
        picTestMode->show();
        showBackground(true);
    });
    m_snapshots = new SnapshotCommands(m_services.link, *m_messages, m_services.files, m_services.clock, *this);
    connect(m_snapshots, &SnapshotCommands::statusMessage, this, &Form2::showStatus);
    // After a restore, the written registers are read back into their panels.
    connect(m_snapshots, &SnapshotCommands::registersRestored, this, &Form2::readRestored);
    connectLinkDisplay();
}

void Form2::connectLinkDisplay()
{
    // Maps each chip register address to the row of bits that shows it, and hands the map to the
    // link display.
    QMap<quint8, BitRow *> rows{{Chip::ChargeOption, &m_chargeOption->row()}};
    for (ValueRegisterPanel *panel : m_valuePanels)
        rows.insert(panel->definition().chip().address, &panel->row());
    m_linkDisplay =
        new LinkDisplay(m_services.link, m_services.monitor, *m_adapterLabel, m_services.workFolder, rows, this);
    connect(m_linkDisplay, &LinkDisplay::statusMessage, this, &Form2::showStatus);
    connect(m_linkDisplay, &LinkDisplay::condition, this, &Form2::setCondition);
}

// The choice holds at once and is kept in the settings.
void Form2::chooseVerifyWrites(bool on)
{
    // The link changes before the setting is saved, so a failed save still leaves verification as
    // chosen for this run.
    m_services.link.setVerifyWrites(on);
    mnuVerifyWrites->setChecked(on);
    if (!m_settings.saveVerifyWrites(on))
        showStatus(QStringLiteral("Verify Writes %1; it could not be saved in %2.")
                       .arg(on ? QStringLiteral("on") : QStringLiteral("off"), m_settings.filePath()));
}

// The plot draws from the window's sample store: closing it loses nothing.
void Form2::showPlot()
{
    // The plot window is created on first use and kept; later calls only show it.
    if (!m_plot) {
        m_plot = new frmPlot(m_store, m_services.files, m_services.workFolder, this);
        // The selected part is clamped to the table, so an index out of range picks the nearest
        // end.
        m_plot->setPart(PartTable::parts()[qBound(0, int(m_selectedPart), PartTable::PartCount - 1)]);
    }
    showBeside(*m_plot);
}

void Form2::showMessages()
{
    showBeside(*m_history);
}

void Form2::showBusHealth()
{
    // Created on first use and kept, like the plot.
    if (!m_busHealth)
        m_busHealth = new frmBusHealth(m_services.link, this);
    showBeside(*m_busHealth);
}

// A window of its own opens beside the main one, wholly on the screen, the
// first time; then where the user left it.
void Form2::showBeside(QWidget &window)
{
    // Qt sets WA_WState_ExplicitShowHide once a window has been shown or hidden explicitly, so
    // placement happens only before the first show.
    if (!window.testAttribute(Qt::WA_WState_ExplicitShowHide))
        WindowPlacement::placeBeside(window, *this);
    window.show();
    window.raise();
    window.activateWindow();
}

// One dialog at a time: choosing it again brings the open one forward as it is.
void Form2::showRegistersDialog()
{
    if (!m_registers) {
        m_registers = new frmRegisters(m_services.link, *m_messages, this);
        connect(m_registers, &frmRegisters::statusMessage, this, &Form2::showStatus);
    }
    m_registers->show();
    m_registers->raise();
    m_registers->activateWindow();
}

void Form2::showAbout()
{
    if (!m_about)
        m_about = new frmAbout(this);
    m_about->show();
    m_about->raise();
    m_about->activateWindow();
}

void Form2::ChangePartNumber()
{
    // An index outside the part table leaves every caption as it was; for example, -1 changes
    // nothing.
    if (m_selectedPart < 0 || m_selectedPart >= PartTable::PartCount)
        return;
    const PartTable::Part &part = PartTable::parts()[m_selectedPart];
    m_chargeOption->applyPart(part);
    // Only the input current panel takes a part-specific title.
    m_valuePanels[ValueRegisters::InputCurrent]->setTitle(QString::fromLatin1(part.dpmCaption));
    m_identification->showExpectedDevice(QString::fromLatin1(part.partNumberCaption));
    // The test-mode screen exists only in engineering mode.
    if (m_testModeScreen)
        m_testModeScreen->ChangePartCaptions(m_selectedPart);
    // The link display is told the part index itself, not the table entry.
    m_linkDisplay->setPart(m_selectedPart);
    if (m_plot)
        m_plot->setPart(part);
}

void Form2::showStatus(const QString &text)
{
    statusBar()->showMessage(text);
    // Each status text is also kept in the message history, which the Messages window shows.
    m_history->append(text);
}

void Form2::setCondition(const QString &source, const QString &text)
{
    if (text.isEmpty()) {
        // An empty text clears the source's condition. If there was none, nothing is redrawn.
        if (m_conditions.remove(source) == 0)
            return;
    } else {
        // An unchanged text is ignored, so a service repeating its condition does not flood the
        // history.
        if (m_conditions.value(source) == text)
            return;
        m_conditions.insert(source, text);
        m_history->append(text);
    }
    const QStringList conditions = m_conditions.values();
    m_conditionField->setText(conditions.join(QStringLiteral(" | ")));
    // The field hides itself once the last condition is cleared.
    m_conditionField->setVisible(!conditions.isEmpty());
}

bool Form2::event(QEvent *event)
{
    // Moving over the menus sends empty status tips, which would wipe the
    // message that the user has not read yet; none of our actions has a tip.
    if (event->type() == QEvent::StatusTip && static_cast<QStatusTipEvent *>(event)->tip().isEmpty())
        return true;
    const bool handled = QMainWindow::event(event);
    // The null check covers palette changes that arrive before the constructor has created the
    // condition field.
    if (event->type() == QEvent::ApplicationPaletteChange && m_conditionField)
        followDesktopPalette();
    return handled;
}

void Form2::showLogFormat(LogFormat::Kind kind)
{
    // Sets the log's format and checks the matching menu item without saving anything; load() uses
    // it to apply the stored format.
    m_log->setFormat(kind);
    (kind == LogFormat::Kind::Csv ? mnuLogCsv : mnuLogClassic)->setChecked(true);
}

// The choice holds for the next log started, and is kept in the settings.
void Form2::chooseLogFormat(LogFormat::Kind kind)
{
    showLogFormat(kind);
    const QString name = LogFormat::nameOf(kind);
    // The format is applied even if saving it fails; only the message differs.
    if (!m_settings.saveLogFormat(kind)) {
        showStatus(QStringLiteral("Log Format %1 for the next log; it could not be saved in %2.")
                       .arg(name, m_settings.filePath()));
        return;
    }
    showStatus(QStringLiteral("Log Format %1: the next log started is written in it.").arg(name));
}

void Form2::load()
{
    setWindowTitle(QStringLiteral("mz510x Evaluation Software Version ") + QLatin1String(Version::Text));
    m_settings.readFile();

    // The link display is told the outcome whether or not the adapter opened.
    const bool opened = m_services.link.openFirstFreeDevice();
    m_linkDisplay->opened();
    if (!opened) {
        m_messages->message(nullptr, QStringLiteral("USB Error. Insure USB cable is connected and Driver is working"),
                            ApplicationTitle, MessageService::Icon::None);
    }
    // A one-second wait on the services' clock comes between opening the adapter and switching
    // test mode off.
    Miscellaneous::WaitSeconds(1.0, m_services.clock);
    m_services.link.setTestModeActive(false);

    // The central widget is fixed to the screens' size in pixels before the screens are placed
    // inside it.
    centralWidget()->setFixedSize(screensSize());
    Twips::place(*picTestMode, 0, ScreenTopTwips, WidthTwips, ScreenHeightTwips);
    Twips::place(*picApplication, 0, ScreenTopTwips, WidthTwips, ScreenHeightTwips);
    picTestMode->hide();
    picApplication->show();

    // The intervals and the log format come from the settings file read at the start of load().
    m_refresh->setRefreshIntervalMs(m_settings.refreshIntervalMs());
    m_log->setLogIntervalMs(m_settings.logIntervalMs());
    showLogFormat(m_settings.logFormat());
    const bool verify = m_settings.verifyWrites();
    m_services.link.setVerifyWrites(verify);
    mnuVerifyWrites->setChecked(verify);

    // The panel state and the selected part are reset on every load, with the first part selected.
    m_panelState = PanelState{};
    m_selectedPart = 0;

    // All three timers end up disabled, after their intervals have been set.
    stopTimedServices();

    paintBackground();
    // adjustSize fits the window around the fixed central widget plus the menu and status bars,
    // and that size is then fixed.
    adjustSize();
    // The screens are laid out in twips for this size, as their picture is
    // drawn: the window keeps it.
    setFixedSize(size());
    WindowPlacement::center(*this);
}

void Form2::paintBackground()
{
    // The picture follows whichever screen is currently showing.
    showBackground(!picTestMode->isHidden());
}

QSize Form2::screensSize() const
{
    // The width covers WidthTwips, and the height covers the info band plus the screens below it.
    return {Twips::toPixelsX(*this, WidthTwips), Twips::toPixelsY(*this, ScreenTopTwips + ScreenHeightTwips)};
}

// The picture of the board sits at the right, where the test-mode screen has
// its Trim 2 panel: that screen shows the sky without it.
void Form2::showBackground(bool testModeScreen)
{
    m_background->showBoard(!testModeScreen);
}

void Form2::closeEvent(QCloseEvent *event)
{
    shutdown();
    event->accept();
}

void Form2::shutdown()
{
    if (m_shutDown)
        return;
    m_shutDown = true;
    stopTimedServices();
    // The device is closed only after the timers stop, so no timed service fires against a closed
    // adapter.
    m_services.link.closeDevice();
    // Every other window goes with the main one.
    for (QWidget *window : findChildren<QWidget *>()) {
        // Only separate windows, such as the plot, the message history and the dialogs, are closed
        // here; widgets inside the main window go with it.
        if (window->isWindow())
            window->close();
    }
}
