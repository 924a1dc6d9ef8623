#include "app/Form2.h"

#include "Version.h"
#include "adapter/ChipLink.h"
#include "app/BackgroundPicture.h"
#include "app/LinkStatus.h"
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
#include "common/IniFile.h"
#include "common/MessageService.h"
#include "common/Miscellaneous.h"
#include "common/PeriodicTimer.h"
#include "common/Twips.h"
#include "common/WindowPlacement.h"
#include "panels/ChargeOptionPanel.h"
#include "panels/IdentificationPanel.h"
#include "panels/PartSelector.h"
#include "panels/ValueRegisterPanel.h"
#include "plot/frmPlot.h"
#include "testmode/TestModeScreen.h"
#include "testmode/TestModeSwitch.h"
#include "testmode/TestRegisterPanel.h"
#include "testmode/frmRegisters.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QIcon>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <limits>

namespace {
const QString ApplicationTitle = QLatin1String(Version::ApplicationTitle);
const QString SettingsSection = QStringLiteral("system");
const QString LogFormatKey = QStringLiteral("Log Format");
const QString VerifyWritesKey = QStringLiteral("Verify Writes");
} // namespace

Form2::Form2(const Form2Services &services, QWidget *parent)
    : QMainWindow(parent)
    , m_services(services)
    , m_timeline(services.clock)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/mz510x-evsw.svg")));
    m_history = new frmMessages(m_services.clock, this);
    m_messages = std::make_unique<RecordedMessageService>(m_services.messages, *m_history);
    buildMenus();
    buildScreens();
    connectMenus();
    statusBar()->setObjectName(QStringLiteral("statusBar"));
    m_conditionField = new QLabel(statusBar());
    m_conditionField->setObjectName(QStringLiteral("lblCondition"));
    m_conditionField->hide();
    statusBar()->addPermanentWidget(m_conditionField);
    followDesktopPalette();
}

Form2::~Form2()
{
    shutdown();
}

// The screens' picture is a light sky: on a dark desktop the screens keep the
// light palette the picture was drawn for, as white text over the sky could
// not be read. The menus, the status bar and the other windows follow the
// desktop. On a light desktop nothing is set, and the window looks as it did.
void Form2::followDesktopPalette()
{
    const bool dark = QApplication::palette().color(QPalette::Window).lightness() < 128;
    m_background->setPalette(dark ? style()->standardPalette() : QPalette());
    QPalette red = m_conditionField->palette();
    red.setColor(QPalette::WindowText, dark ? QColor(0xFF, 0x70, 0x70) : QColor(0xC0, 0x00, 0x00));
    m_conditionField->setPalette(red);
}

void Form2::buildMenus()
{
    mnuFile = menuBar()->addMenu(QStringLiteral("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuSaveRegisters = mnuFile->addAction(QStringLiteral("&Save Registers..."));
    mnuSaveRegisters->setObjectName(QStringLiteral("mnuSaveRegisters"));
    mnuRestoreRegisters = mnuFile->addAction(QStringLiteral("&Restore Registers..."));
    mnuRestoreRegisters->setObjectName(QStringLiteral("mnuRestoreRegisters"));
    mnuCompareRegisters = mnuFile->addAction(QStringLiteral("&Compare with Chip..."));
    mnuCompareRegisters->setObjectName(QStringLiteral("mnuCompareRegisters"));
    mnuFile->addSeparator();
    mnuLogFormat = mnuFile->addMenu(QStringLiteral("&Log Format"));
    mnuLogFormat->setObjectName(QStringLiteral("mnuLogFormat"));
    mnuLogClassic = mnuLogFormat->addAction(QStringLiteral("&Classic text (.txt)"));
    mnuLogClassic->setObjectName(QStringLiteral("mnuLogClassic"));
    mnuLogCsv = mnuLogFormat->addAction(QStringLiteral("C&SV (.csv)"));
    mnuLogCsv->setObjectName(QStringLiteral("mnuLogCsv"));
    auto *formats = new QActionGroup(mnuLogFormat);
    for (QAction *action : {mnuLogClassic, mnuLogCsv}) {
        action->setCheckable(true);
        formats->addAction(action);
    }
    mnuLogClassic->setChecked(true);
    mnuVerifyWrites = mnuFile->addAction(QStringLiteral("&Verify Writes"));
    mnuVerifyWrites->setObjectName(QStringLiteral("mnuVerifyWrites"));
    mnuVerifyWrites->setCheckable(true);
    mnuFile->addSeparator();
    mnuExit = mnuFile->addAction(QStringLiteral("E&xit"));
    mnuExit->setObjectName(QStringLiteral("mnuExit"));
    mnuExit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    mnuView = menuBar()->addMenu(QStringLiteral("&View"));
    mnuView->setObjectName(QStringLiteral("mnuView"));
    mnuPlot = mnuView->addAction(QStringLiteral("&Plot"));
    mnuPlot->setObjectName(QStringLiteral("mnuPlot"));
    mnuPlot->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    mnuMessages = mnuView->addAction(QStringLiteral("&Messages"));
    mnuMessages->setObjectName(QStringLiteral("mnuMessages"));
    mnuBusHealth = mnuView->addAction(QStringLiteral("&Bus Health"));
    mnuBusHealth->setObjectName(QStringLiteral("mnuBusHealth"));

    mnuI2C = menuBar()->addMenu(QStringLiteral("&I2C"));
    mnuI2C->setObjectName(QStringLiteral("mnuI2C"));
    mnuReadWriteI2C = mnuI2C->addAction(QStringLiteral("&Read and Write Registers"));
    mnuReadWriteI2C->setObjectName(QStringLiteral("mnuReadWriteI2C"));

    mnuOptions = menuBar()->addMenu(QStringLiteral("&Options"));
    mnuOptions->setObjectName(QStringLiteral("mnuOptions"));
    mnuApplication = mnuOptions->addAction(QStringLiteral("&Application"));
    mnuApplication->setObjectName(QStringLiteral("mnuApplication"));
    mnuTestModes = mnuOptions->addMenu(QStringLiteral("&Test Mode Screens"));
    mnuTestModes->setObjectName(QStringLiteral("mnuTestModes"));
    mnuApplicationTestMode = mnuTestModes->addAction(QStringLiteral("&Application Screen"));
    mnuApplicationTestMode->setObjectName(QStringLiteral("mnuApplicationTestMode"));
    mnuTestMode = mnuTestModes->addAction(QStringLiteral("&EEPROM Screen"));
    mnuTestMode->setObjectName(QStringLiteral("mnuTestMode"));

    // Test-mode writes change trim registers of the chip: these two menus stay
    // hidden and disabled unless the program runs in engineering mode.
    for (QMenu *menu : {mnuI2C, mnuOptions}) {
        menu->menuAction()->setVisible(m_services.engineering);
        menu->menuAction()->setEnabled(m_services.engineering);
    }

    mnuHelp = menuBar()->addMenu(QStringLiteral("&Help"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    mnuAbout = mnuHelp->addAction(QStringLiteral("&About mz510x EVSW"));
    mnuAbout->setObjectName(QStringLiteral("mnuAbout"));
}

void Form2::buildScreens()
{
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
    Twips::place(*m_adapterLabel, 120, 0, WidthTwips - 240, ScreenTopTwips);

    picApplication = new QWidget(central);
    picApplication->setObjectName(QStringLiteral("picApplication"));
    picTestMode = new QWidget(central);
    picTestMode->setObjectName(QStringLiteral("picTestMode"));
    picTestMode->hide();
    // Only the engineering menus lead to the test-mode screen: without them
    // its panels (a third of the start-up's work) are not built at all.
    if (m_services.engineering) {
        m_testModeScreen = std::make_unique<TestModeScreen>(*picTestMode, m_services.link, *m_messages);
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
    connect(m_chargeOption, &ChargeOptionPanel::partDressingNeeded, this, &Form2::ChangePartNumber);
    connect(m_chargeOption, &RegisterFrame::statusMessage, this, &Form2::showStatus);
    for (int i = 0; i < ValueRegisters::Count; ++i) {
        m_valuePanels[i] = new ValueRegisterPanel(ValueRegisters::table()[i], m_services.link, m_panelState,
                                                  *m_messages, picApplication);
        connect(m_valuePanels[i], &RegisterFrame::statusMessage, this, &Form2::showStatus);
    }
    m_identification = new IdentificationPanel(m_services.link, *m_messages, picApplication);
    connect(new PartSelector(picApplication), &PartSelector::partChosen, this, &Form2::choosePart);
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
    for (const auto &[service, source] : conditions)
        connect(service, &TimedService::conditionChanged, this,
                [this, source = source](const QString &text) { setCondition(source, text); });
    connectSamples();
}

void Form2::connectSamples()
{
    QList<RegisterFrame *> frames{m_chargeOption};
    for (ValueRegisterPanel *panel : m_valuePanels)
        frames << panel;
    for (RegisterFrame *frame : frames) {
        connect(frame, &RegisterFrame::registerRead, this,
                [this](quint8 address, quint16 word) { recordRead(address, word); });
        connect(frame, &RegisterFrame::registerReadFailed, this,
                [this](quint8 address) { recordRead(address, std::nullopt); });
        connect(frame, &RegisterFrame::registerWritten, this, &Form2::recordWrite);
    }
    connect(m_log, &RegisterLog::sampleTaken, &m_store, &SampleStore::addReading);
}

void Form2::readRestored(const QList<Chip::RegisterId> &ids)
{
    for (const Chip::RegisterId id : ids) {
        if (id == Chip::RegisterId::ChargeOption)
            m_chargeOption->ReadChargeOption();
        for (ValueRegisterPanel *panel : m_valuePanels)
            if (panel->definition().id == id)
                panel->read();
    }
}

void Form2::recordRead(quint8 address, std::optional<quint16> word)
{
    const auto channel = Samples::channelAt(address);
    if (!channel)
        return;
    Samples::Reading reading;
    reading.msecs = m_timeline.msecsSinceEpoch();
    if (word)
        reading.set(*channel, *word);
    else
        reading.fail(*channel);
    m_store.addReading(reading);
}

void Form2::recordWrite(quint8 address, quint16 word)
{
    if (const auto channel = Samples::channelAt(address))
        m_store.addWrite(m_timeline.msecsSinceEpoch(), *channel, word);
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
    for (PeriodicTimer *timer : {&m_refresh->timer(), &m_log->timer(), &m_inputFile->timer()})
        timer->setEnabled(false);
}

void Form2::choosePart(int index)
{
    m_selectedPart = qint16(index);
    ChangePartNumber();
}

void Form2::connectMenus()
{
    m_testModeSwitch = new TestModeSwitch(m_services.link, *m_messages, *this, m_services.testModeUnreachable);
    connect(m_testModeSwitch, &TestModeSwitch::titleChanged, this, &QWidget::setWindowTitle);
    connect(m_testModeSwitch, &TestModeSwitch::applicationScreenChosen, this, [this] {
        picTestMode->hide();
        picApplication->show();
        showBackground(false);
    });
    connect(m_testModeSwitch, &TestModeSwitch::testModeScreenChosen, this, [this] {
        picApplication->hide();
        picTestMode->show();
        showBackground(true);
    });
    const std::pair<QAction *, TestModeSwitch::Command> commands[] = {
        {mnuTestMode, TestModeSwitch::Command::EepromScreen},
        {mnuApplicationTestMode, TestModeSwitch::Command::ApplicationScreen},
        {mnuApplication, TestModeSwitch::Command::Application},
    };
    for (const auto &[action, command] : commands)
        connect(action, &QAction::triggered, this, [this, command = command] { m_testModeSwitch->run(command); });
    m_snapshots = new SnapshotCommands(m_services.link, *m_messages, m_services.files, m_services.clock, *this);
    connect(m_snapshots, &SnapshotCommands::statusMessage, this, &Form2::showStatus);
    connect(m_snapshots, &SnapshotCommands::registersRestored, this, &Form2::readRestored);
    connect(mnuSaveRegisters, &QAction::triggered, this, [this] { m_snapshots->save(m_selectedPart); });
    connect(mnuRestoreRegisters, &QAction::triggered, this, [this] { m_snapshots->restore(m_selectedPart); });
    connect(mnuCompareRegisters, &QAction::triggered, this, [this] { m_snapshots->compare(m_selectedPart); });
    connect(mnuExit, &QAction::triggered, this, &QWidget::close);
    connect(mnuReadWriteI2C, &QAction::triggered, this, &Form2::showRegistersDialog);
    connect(mnuAbout, &QAction::triggered, this, &Form2::showAbout);
    connect(mnuPlot, &QAction::triggered, this, &Form2::showPlot);
    connect(mnuLogClassic, &QAction::triggered, this, [this] { chooseLogFormat(LogFormat::Kind::Classic); });
    connect(mnuLogCsv, &QAction::triggered, this, [this] { chooseLogFormat(LogFormat::Kind::Csv); });
    connect(mnuVerifyWrites, &QAction::triggered, this, &Form2::chooseVerifyWrites);
    connect(mnuMessages, &QAction::triggered, this, &Form2::showMessages);
    AdapterHealth &health = m_services.link.health();
    connect(&health, &AdapterHealth::lost, this,
            [this](const QString &text) { setCondition(QStringLiteral("adapter"), text); });
    connect(&health, &AdapterHealth::recovered, this, [this](const QString &text) {
        setCondition(QStringLiteral("adapter"), QString());
        showStatus(text);
    });
    connectLinkStatus();
}

void Form2::connectLinkStatus()
{
    QMap<quint8, BitRow *> rows{{Chip::ChargeOption, &m_chargeOption->row()}};
    for (ValueRegisterPanel *panel : m_valuePanels)
        rows.insert(panel->definition().chip().address, &panel->row());
    m_linkStatus =
        new LinkStatus(m_services.link, m_services.monitor, *m_adapterLabel, m_services.workFolder, rows, this);
    connect(m_linkStatus, &LinkStatus::statusMessage, this, &Form2::showStatus);
    connect(m_linkStatus, &LinkStatus::condition, this, &Form2::setCondition);
    connect(mnuBusHealth, &QAction::triggered, this, &Form2::showBusHealth);
}

// The choice holds at once and is kept in the settings.
void Form2::chooseVerifyWrites(bool on)
{
    m_services.link.setVerifyWrites(on);
    mnuVerifyWrites->setChecked(on);
    const QString value = on ? QStringLiteral("1") : QStringLiteral("0");
    if (!IniFile(settingsFilePath()).setValue(SettingsSection, VerifyWritesKey, value))
        showStatus(QStringLiteral("Verify Writes %1; it could not be saved in %2.")
                       .arg(on ? QStringLiteral("on") : QStringLiteral("off"), settingsFilePath()));
}

// The plot draws from the window's sample store: closing it loses nothing.
void Form2::showPlot()
{
    if (!m_plot) {
        m_plot = new frmPlot(m_store, m_services.files, m_services.workFolder, this);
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
    if (!m_busHealth)
        m_busHealth = new frmBusHealth(m_services.link, this);
    showBeside(*m_busHealth);
}

// A window of its own opens beside the main one, wholly on the screen, the
// first time; then where the user left it.
void Form2::showBeside(QWidget &window)
{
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
    if (m_selectedPart < 0 || m_selectedPart >= PartTable::PartCount)
        return;
    const PartTable::Part &part = PartTable::parts()[m_selectedPart];
    m_chargeOption->applyPart(part);
    m_valuePanels[ValueRegisters::InputCurrent]->setTitle(QString::fromLatin1(part.dpmCaption));
    m_identification->showExpectedDevice(QString::fromLatin1(part.partNumberCaption));
    if (m_testModeScreen)
        m_testModeScreen->ChangePartCaptions(m_selectedPart);
    m_linkStatus->setPart(m_selectedPart);
    if (m_plot)
        m_plot->setPart(part);
}

QString Form2::settingsFilePath() const
{
    return QDir(m_services.settingsFolder).filePath(m_iniFileName);
}

void Form2::showStatus(const QString &text)
{
    statusBar()->showMessage(text);
    m_history->append(text);
}

void Form2::setCondition(const QString &source, const QString &text)
{
    if (text.isEmpty()) {
        if (m_conditions.remove(source) == 0)
            return;
    } else {
        if (m_conditions.value(source) == text)
            return;
        m_conditions.insert(source, text);
        m_history->append(text);
    }
    const QStringList conditions = m_conditions.values();
    m_conditionField->setText(conditions.join(QStringLiteral(" | ")));
    m_conditionField->setVisible(!conditions.isEmpty());
}

bool Form2::event(QEvent *event)
{
    // Moving over the menus sends empty status tips, which would wipe the
    // message that the user has not read yet; none of our actions has a tip.
    if (event->type() == QEvent::StatusTip && static_cast<QStatusTipEvent *>(event)->tip().isEmpty())
        return true;
    const bool handled = QMainWindow::event(event);
    if (event->type() == QEvent::ApplicationPaletteChange && m_conditionField)
        followDesktopPalette();
    return handled;
}

qint16 Form2::readPeriodSetting(const QString &key, const QString &defaultText)
{
    constexpr int Limit = std::numeric_limits<qint16>::max();
    const QString text = GetIniSetting(SettingsSection, key, defaultText, settingsFilePath());
    if (const auto value = Miscellaneous::SecondsToMilliseconds(text, Limit))
        return qint16(*value);
    showStatus(QStringLiteral("\"%1\" = %2 in %3 is not a period of 0 to 32.767 seconds; using %4 s.")
                   .arg(key, Miscellaneous::Quoted(text), settingsFilePath(), defaultText));
    return qint16(*Miscellaneous::SecondsToMilliseconds(defaultText, Limit));
}

void Form2::readLogFormatSetting()
{
    const QString classic = LogFormat::nameOf(LogFormat::Kind::Classic);
    const QString text = GetIniSetting(SettingsSection, LogFormatKey, classic, settingsFilePath());
    const auto kind = LogFormat::kindNamed(text);
    if (!kind) {
        showStatus(QStringLiteral("\"%1\" = \"%2\" in %3 is neither classic nor csv; using %4.")
                       .arg(LogFormatKey, text, settingsFilePath(), classic));
    }
    showLogFormat(kind.value_or(LogFormat::Kind::Classic));
}

void Form2::showLogFormat(LogFormat::Kind kind)
{
    m_log->setFormat(kind);
    (kind == LogFormat::Kind::Csv ? mnuLogCsv : mnuLogClassic)->setChecked(true);
}

// The choice holds for the next log started, and is kept in the settings.
void Form2::chooseLogFormat(LogFormat::Kind kind)
{
    showLogFormat(kind);
    const QString name = LogFormat::nameOf(kind);
    if (!IniFile(settingsFilePath()).setValue(SettingsSection, LogFormatKey, name)) {
        showStatus(QStringLiteral("Log Format %1 for the next log; it could not be saved in %2.")
                       .arg(name, settingsFilePath()));
        return;
    }
    showStatus(QStringLiteral("Log Format %1: the next log started is written in it.").arg(name));
}

void Form2::load()
{
    setWindowTitle(QStringLiteral("mz510x Evaluation Software Version ") + QLatin1String(Version::Text));
    m_iniFileName = QStringLiteral("mz510xEV.ini");
    GetIniSetting(SettingsSection, QStringLiteral("Write Delay"), QStringLiteral("0.07"), settingsFilePath());
    if (const QString problem = IniFile(settingsFilePath()).problem(); !problem.isEmpty())
        showStatus(QStringLiteral("Settings file %1 not read: %2; the defaults hold and nothing is written to it.")
                       .arg(settingsFilePath(), problem));

    const bool opened = m_services.link.usb().OpenFirstFreeDevice();
    m_linkStatus->opened();
    if (!opened) {
        m_messages->message(nullptr, QStringLiteral("USB Error. Insure USB cable is connected and Driver is working"),
                            ApplicationTitle, MessageService::Icon::None);
    }
    Miscellaneous::WaitSeconds(1.0, m_services.clock);
    m_services.link.bus().TargetAddress = Chip::SmbusAddress;

    centralWidget()->setFixedSize(screensSize());
    Twips::place(*picTestMode, 0, ScreenTopTwips, WidthTwips, ScreenHeightTwips);
    Twips::place(*picApplication, 0, ScreenTopTwips, WidthTwips, ScreenHeightTwips);
    picTestMode->hide();
    picApplication->show();

    m_refresh->setRefreshIntervalMs(readPeriodSetting(QStringLiteral("Refresh Time"), QStringLiteral("1")));
    m_log->setLogIntervalMs(readPeriodSetting(QStringLiteral("Log Time"), QStringLiteral("5")));
    readLogFormatSetting();
    // Off unless the user turned it on: the key is written only then.
    const bool verify =
        IniFile(settingsFilePath()).value(SettingsSection, VerifyWritesKey).trimmed() == QLatin1String("1");
    m_services.link.setVerifyWrites(verify);
    mnuVerifyWrites->setChecked(verify);

    m_panelState = PanelState{};
    m_selectedPart = 0;
    m_services.link.bus().TestModeActive = false;

    stopTimedServices();

    paintBackground();
    adjustSize();
    // The screens are laid out in twips for this size, as their picture is
    // drawn: the window keeps it.
    setFixedSize(size());
    Miscellaneous::CenterForm(*this);
}

void Form2::paintBackground()
{
    showBackground(!picTestMode->isHidden());
}

QSize Form2::screensSize() const
{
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
    m_services.link.usb().CloseDevice();
    // Every other window goes with the main one.
    for (QWidget *window : findChildren<QWidget *>()) {
        if (window->isWindow())
            window->close();
    }
}
