#include "app/Form2.h"

#include "Version.h"
#include "adapter/ChipLink.h"
#include "app/frmAbout.h"
#include "app/frmMessages.h"
#include "automation/InputFileService.h"
#include "automation/PeriodField.h"
#include "automation/RefreshService.h"
#include "automation/RegisterLog.h"
#include "chip/PartTable.h"
#include "common/IniFile.h"
#include "common/MessageService.h"
#include "common/Miscellaneous.h"
#include "common/PeriodicTimer.h"
#include "common/Twips.h"
#include "panels/ChargeOptionPanel.h"
#include "panels/IdentificationPanel.h"
#include "panels/PartSelector.h"
#include "panels/ValueRegisterPanel.h"
#include "testmode/TestModeScreen.h"
#include "testmode/TestModeSwitch.h"
#include "testmode/TestRegisterPanel.h"
#include "testmode/frmRegisters.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <limits>

namespace {
const QString ApplicationTitle = QLatin1String(Version::ApplicationTitle);
const QString SettingsSection = QStringLiteral("system");
} // namespace

Form2::Form2(const Form2Services &services, QWidget *parent)
    : QMainWindow(parent)
    , m_services(services)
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
    m_conditionField->setStyleSheet(QStringLiteral("color: #C00000;"));
    m_conditionField->hide();
    statusBar()->addPermanentWidget(m_conditionField);
}

Form2::~Form2()
{
    shutdown();
}

void Form2::buildMenus()
{
    mnuFile = menuBar()->addMenu(QStringLiteral("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuExit = mnuFile->addAction(QStringLiteral("Exit"));
    mnuExit->setObjectName(QStringLiteral("mnuExit"));

    mnuI2C = menuBar()->addMenu(QStringLiteral("&I2C"));
    mnuI2C->setObjectName(QStringLiteral("mnuI2C"));
    mnuReadWriteI2C = mnuI2C->addAction(QStringLiteral("&Read and Write Registers"));
    mnuReadWriteI2C->setObjectName(QStringLiteral("mnuReadWriteI2C"));

    mnuView = menuBar()->findChild<QMenu *>(QStringLiteral("mnuView"));
    if (!mnuView) {
        mnuView = menuBar()->addMenu(QStringLiteral("&View"));
        mnuView->setObjectName(QStringLiteral("mnuView"));
    }
    mnuMessages = mnuView->addAction(QStringLiteral("&Messages"));
    mnuMessages->setObjectName(QStringLiteral("mnuMessages"));

    mnuOptions = menuBar()->addMenu(QStringLiteral("&Options"));
    mnuOptions->setObjectName(QStringLiteral("mnuOptions"));
    mnuApplication = mnuOptions->addAction(QStringLiteral("Application"));
    mnuApplication->setObjectName(QStringLiteral("mnuApplication"));
    mnuTestModes = mnuOptions->addMenu(QStringLiteral("Test Mode Screens"));
    mnuTestModes->setObjectName(QStringLiteral("mnuTestModes"));
    mnuApplicationTestMode = mnuTestModes->addAction(QStringLiteral("Application Screen"));
    mnuApplicationTestMode->setObjectName(QStringLiteral("mnuApplicationTestMode"));
    mnuTestMode = mnuTestModes->addAction(QStringLiteral("EEPROM Screen"));
    mnuTestMode->setObjectName(QStringLiteral("mnuTestMode"));

    // Test-mode writes change trim registers of the chip: these two menus stay
    // hidden and disabled unless the program runs in engineering mode.
    for (QMenu *menu : {mnuI2C, mnuOptions}) {
        menu->menuAction()->setVisible(m_services.engineering);
        menu->menuAction()->setEnabled(m_services.engineering);
    }

    mnuHelp = menuBar()->addMenu(QStringLiteral("&Help"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    mnuAbout = mnuHelp->addAction(QStringLiteral("About mz510x EVSW"));
    mnuAbout->setObjectName(QStringLiteral("mnuAbout"));
}

void Form2::buildScreens()
{
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralWidget"));
    setCentralWidget(central);

    // The band above the screens tells which adapter and folders are in use.
    auto *band = new QWidget(central);
    band->setObjectName(QStringLiteral("infoBand"));
    Twips::place(*band, 0, 0, WidthTwips, ScreenTopTwips);
    auto *bandLayout = new QHBoxLayout(band);
    bandLayout->setContentsMargins(Twips::toPixelsX(*band, 120), 0, Twips::toPixelsX(*band, 120), 0);
    m_adapterLabel = new QLabel(band);
    m_adapterLabel->setObjectName(QStringLiteral("lblAdapter"));
    bandLayout->addWidget(m_adapterLabel);

    picApplication = new QWidget(central);
    picApplication->setObjectName(QStringLiteral("picApplication"));
    picTestMode = new QWidget(central);
    picTestMode->setObjectName(QStringLiteral("picTestMode"));
    picTestMode->hide();
    m_testModeScreen = std::make_unique<TestModeScreen>(*picTestMode, m_services.link, *m_messages);
    for (TestRegisterPanel *panel : picTestMode->findChildren<TestRegisterPanel *>())
        connect(panel, &TestRegisterPanel::statusMessage, this, &Form2::showStatus);
    buildApplicationScreen();
}

void Form2::buildApplicationScreen()
{
    // The controls are laid out in twips for an 8-point font.
    QFont font = picApplication->font();
    font.setPointSize(8);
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
    m_log = new RegisterLog(panels, m_services.link, m_services.clock, m_services.workFolder, picApplication);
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
    connect(mnuExit, &QAction::triggered, this, &QWidget::close);
    connect(mnuReadWriteI2C, &QAction::triggered, this, &Form2::showRegistersDialog);
    connect(mnuAbout, &QAction::triggered, this, &Form2::showAbout);
    connect(mnuMessages, &QAction::triggered, this, &Form2::showMessages);
    AdapterHealth &health = m_services.link.health();
    connect(&health, &AdapterHealth::lost, this,
            [this](const QString &text) { setCondition(QStringLiteral("adapter"), text); });
    connect(&health, &AdapterHealth::recovered, this, [this](const QString &text) {
        setCondition(QStringLiteral("adapter"), QString());
        showStatus(text);
    });
}

void Form2::showMessages()
{
    m_history->show();
    m_history->raise();
    m_history->activateWindow();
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
        m_about = new frmAbout(QCoreApplication::applicationFilePath(), this);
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
    m_testModeScreen->ChangePartCaptions(m_selectedPart);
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
    return QMainWindow::event(event);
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

void Form2::load()
{
    setWindowTitle(QStringLiteral("mz510x Evaluation Software Version %1.%2.%3")
                       .arg(Version::Major)
                       .arg(Version::Minor)
                       .arg(Version::Revision));
    m_iniFileName = QStringLiteral("mz510xEV.ini");
    GetIniSetting(SettingsSection, QStringLiteral("Write Delay"), QStringLiteral("0.07"), settingsFilePath());

    const bool opened = m_services.link.usb().OpenFirstFreeDevice();
    if (!opened) {
        m_messages->message(nullptr, QStringLiteral("USB Error. Insure USB cable is connected and Driver is working"),
                            ApplicationTitle, MessageService::Icon::None);
    }
    Miscellaneous::WaitSeconds(1.0, m_services.clock);
    m_services.link.bus().TargetAddress = Chip::SmbusAddress;

    centralWidget()->setFixedSize(Twips::toPixelsX(*this, WidthTwips),
                                  Twips::toPixelsY(*this, ScreenTopTwips + ScreenHeightTwips));
    Twips::place(*picTestMode, 0, ScreenTopTwips, WidthTwips, ScreenHeightTwips);
    Twips::place(*picApplication, 0, ScreenTopTwips, WidthTwips, ScreenHeightTwips);
    picTestMode->hide();
    picApplication->show();

    m_refresh->setRefreshIntervalMs(readPeriodSetting(QStringLiteral("Refresh Time"), QStringLiteral("1")));
    m_log->setLogIntervalMs(readPeriodSetting(QStringLiteral("Log Time"), QStringLiteral("5")));

    m_panelState = PanelState{};
    m_selectedPart = 0;
    m_services.link.bus().TestModeActive = false;

    stopTimedServices();

    m_adapterLabel->setText(opened ? QStringLiteral("Adapter: %1    Work folder: %2")
                                         .arg(m_services.link.usb().adapterName(), m_services.workFolder)
                                   : QStringLiteral("No adapter open    Work folder: %1").arg(m_services.workFolder));
    paintBackground();
    adjustSize();
    Miscellaneous::CenterForm(*this);
}

void Form2::paintBackground()
{
    // The picture of the board sits at the right, where the test-mode screen
    // has its Trim 2 panel: that screen gets the same sky without it.
    const auto read = [this](const QString &path) {
        QImageReader reader(path);
        reader.setScaledSize(centralWidget()->size());
        return reader.read();
    };
    m_backgrounds = {read(QStringLiteral(":/pictures/background.svg")),
                     read(QStringLiteral(":/pictures/background-plain.svg"))};
    showBackground(!picTestMode->isHidden());
}

void Form2::showBackground(bool testModeScreen)
{
    const QImage &picture = m_backgrounds[testModeScreen ? 1 : 0];
    if (picture.isNull())
        return;
    QPalette palette = centralWidget()->palette();
    palette.setBrush(QPalette::Window, QBrush(picture));
    centralWidget()->setPalette(palette);
    centralWidget()->setAutoFillBackground(true);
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
