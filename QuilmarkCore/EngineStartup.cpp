#include "QuilmarkCore/EngineStartup.h"

#include <chrono>
#include <cstdio>
#include <new>
#include <thread>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/DmxVerifyInfo.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/MemoryBank.h"
#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/Settings.h"
#include "engine/appstd/ApplicationStdMain.h"
#include "engine/appstd/EncodationAnalysis.h"
#include "engine/appstd/IsoParser.h"
#include "engine/aztec/AztecDriver.h"
#include "engine/datamatrix/DmxRun.h"
#include "engine/datamatrix/TdmFinder.h"
#include "engine/device/Board.h"
#include "engine/device/CameraCalibration.h"
#include "engine/device/CharacterDisplay.h"
#include "engine/device/Clock.h"
#include "engine/device/DebugFile.h"
#include "engine/device/EngineFiles.h"
#include "engine/device/DeviceStubs.h"
#include "engine/device/LegacyAutoAdjust.h"
#include "engine/device/ScanArea.h"
#include "engine/device/Traverse.h"
#include "engine/linear/NumericHelpers.h"
#include "engine/linear/ScanMemory.h"
#include "engine/linear/SettingsFiles.h"
#include "engine/linear/SymbologyTable.h"
#include "engine/postal/PostalDriver.h"
#include "engine/qr/MaxiRun.h"
#include "engine/qr/QrDriver.h"
#include "engine/report/OutputSink.h"
#include "engine/report/ReportText.h"
#include "engine/report/SerialResultOutput.h"
#include "engine/stacked/CompositeDecode.h"
#include "engine/stacked/DecodeTables.h"
#include "engine/stacked/MicroPdfLineDecoder.h"
#include "engine/stacked/MultiScanStore.h"
#include "engine/stacked/Pdf417Decoder.h"
#include "engine/stacked/StackedReportServices.h"

int engine_start_status = ENGINE_NOT_STARTED;

uint8_t try_pdf;
uint8_t try_updf;
uint8_t try_rss;
uint8_t try_dmx;
uint8_t try_qr;
uint8_t try_aztec;
uint8_t try_maxi;
uint8_t try_pn;
uint8_t only_linear;
int do_cca = 1;
char as9132valid;
int verify_in_progress;
int scan_angle_number;

unsigned char *inBuf;
unsigned char *outMsgBuf;
unsigned char *datapos;
unsigned char *bad_circles;
unsigned char *left_ct_info;
unsigned char *right_ct_info;

const char *const memalloc_file_name = "memalloc.txt";

namespace {

// The record was set up and must be released by the tear-down.
bool record_ready;
bool torn_down;
// The QR placement walk's module list is larger than a memory-bank block.
unsigned char datapos_storage[DATAPOS_SIZE];
// Row-pointer array of the black image plane when the start-up makes it.
unsigned char **black_rows_array;

constexpr int TIMER_DELAY_COUNT = 50000;

unsigned char *bank_buffer(int size)
{
    return static_cast<unsigned char *>(AllocFromMemoryBank(uint32_t(size), GLOBAL_MEMORY_POOL));
}

// Scanner set-ups the multiplexer configuration names, first to last.
int scanner_count()
{
    const int n = mux_number();
    return n < 4 ? n : 4;
}

void copy_name(char (&field)[QM_FILE_NAME_LEN], const char *name)
{
    std::snprintf(field, sizeof field, "%s", name);
}

// The older instruments' video check: without legacy video hardware every
// camera set-up is turned into a laser set-up and the files saved. The facade
// writes the Camera byte again before every verification. Only the records
// read from their files (the first recordsLoaded) are saved back: a file that
// was refused or missing keeps what it holds.
void check_legacy_video(int recordsLoaded)
{
    if (CheckVesa() != 0)
        return;
    for (int i = 0; i < scanner_count(); ++i) {
        Settings *record = op_settings_array[i];
        if (record == nullptr || record->Camera() == 0)
            continue;
        record->SetCamera(0);
        write_contrast2(&qm, recordsLoaded);
        lcd_clear();
        lcd_puts_at("NO VIDEO H/W FOUND", 0, 0);
        lcd_puts_at("CAMERA CHANGED TO", 1, 0);
        lcd_puts_at("LASER", 2, 0);
        lcd_puts_at("Press any key...", 3, 0);
    }
}

void set_display_palette()
{
    lum_factors.contrast = 256;
    lum_factors.brightness = 128;
    setVideoContrast(static_cast<int>(lum_factors.contrast));
    setVideoBrightness(static_cast<int>(lum_factors.brightness));
    if (currentSystemSetup->SpecularMode() != 0) {
        light_gray_palette(0);
        return;
    }
    make_gray_palette(0);
    change_palette(5, 255, 0, 0);
    change_palette(9, 0, 0, 255);
    change_palette(3, 0, 255, 0);
    change_palette(7, 255, 255, 84);
    change_palette(11, 128, 0, 128);
    change_palette(13, 173, 216, 230);
}

// Image planes beyond the camera plane; false when one cannot be had.
bool alloc_image_planes()
{
    if (!bmp->AllocSecondImage() || !bmp->AllocSpecularImage())
        return false;
    if (black_image_rows == nullptr) {
        black_rows_array = static_cast<unsigned char **>(
            AllocFromMemoryBank(uint32_t(IMAGE_ROWS_LEN * sizeof(unsigned char *)), GLOBAL_MEMORY_POOL));
        if (black_rows_array == nullptr || setup_image_rows(black_rows_array) == nullptr)
            return false;
        black_image_rows = black_rows_array;
    }
    if (!bmp->AllocBlackWhiteImg() || !bmp->AllocTmpImgArray())
        return false;
    GetLastAllocatedScan();
    return true;
}

bool alloc_decoder_buffers()
{
    inBuf = bank_buffer(IN_BUF_SIZE);
    outMsgBuf = bank_buffer(OUT_MSG_BUF_SIZE);
    datapos = datapos_storage;
    bad_circles = bank_buffer(BAD_CIRCLES_SIZE);
    left_ct_info = bank_buffer(CT_INFO_SIZE);
    right_ct_info = bank_buffer(CT_INFO_SIZE);
    return inBuf != nullptr && outMsgBuf != nullptr && bad_circles != nullptr && left_ct_info != nullptr &&
           right_ct_info != nullptr;
}

// The capture of the older instruments: the capture hook does nothing here,
// frames reach the engine through the facade.
void first_capture()
{
    set_camera_enable(1);
    for (int i = 0; i < 5; ++i)
        timer_delay(TIMER_DELAY_COUNT);
    if (imageHeight >= IMAGE_BUFFER_ROWS && imageWidth >= IMAGE_BUFFER_COLUMNS)
        captureVideoImage(camera_rows, 0, 0, IMAGE_BUFFER_ROWS, IMAGE_BUFFER_COLUMNS);
    if (currentSystemSetup->SaveWidMode() != 0)
        SaveImage();
    setCameraLights(0);
    make_display_image(camera_rows, display_image);
}

void set_zero_directions()
{
    const int n = mux_number();
    op_settings1.SetZeroDirection(1);
    if (n <= 2) {
        op_settings2.SetZeroDirection(1);
    } else {
        op_settings2.SetZeroDirection(1);
        op_settings3.SetZeroDirection(1);
        if (n == 4)
            op_settings4.SetZeroDirection(1);
    }
}

// The first laser scanner, if any, and then the active one get their scan
// area selected; a camera set-up disables the scanner and expects the camera.
void select_scanners()
{
    for (int i = 0; i < scanner_count(); ++i) {
        const Settings *record = op_settings_array[i];
        if (record != nullptr && record->Camera() == 0) {
            set_scanarea(record->CameraPort());
            travtime_put_scanner_at_step(current_position());
            set_mux(record->CameraPort());
            break;
        }
    }
    const Settings *active = op_settings_array[op_settings1.RemoteId() < 4 ? op_settings1.RemoteId() : 0];
    if (active->Camera() != 0) {
        scanner_enable(0);
        set_camera_enable(1);
    } else {
        set_scanarea(active->CameraPort());
        travtime_put_scanner_at_step(current_position());
        scanner_enable(1);
        set_camera_enable(0);
    }
}

int start_engine()
{
    // 1. Debug file and engine record.
    get_from_file = 0;
    init_debug_file();
    if (!Quilmark_Init(&qm)) {
        std::fprintf(stderr, "Engine record not allocated\n");
        return ENGINE_START_RECORD;
    }
    record_ready = true;
    setup_reverse_byte();

    // 2.-4. Memory bank, multi-scan store, composite decode tables.
    if (!AllocMemoryBank()) {
        std::fprintf(stderr, "Memory bank not allocated\n");
        return ENGINE_START_MEMORY_BANK;
    }
    if (!init_image()) {
        std::printf("Could not allocate memory for image!\n");
        return ENGINE_START_SCAN_STORE;
    }
    if (do_cca) {
        if (initDcdTbls()) {
            do_cca = 1;
        } else {
            std::printf("Could not allocate memory for CCA\n");
            do_cca = 0;
        }
    }

    // 5. Records and file names.
    Settings *const records[4] = {&op_settings1, &op_settings2, &op_settings3, &op_settings4};
    for (int i = 0; i < 4; ++i) {
        qm.settings[i] = records[i];
        op_settings_array[i] = records[i];
    }
    gs1FuncFlag = 0;
    copy_name(qm.setup_file_1, "qmset.txt");
    copy_name(qm.cal_file_1, "qmcal.txt");
    copy_name(qm.setup_file_2, "qmset2.txt");
    copy_name(qm.cal_file_2, "qmcal2.txt");

    // 6. Device layer.
    init_board(qm.board, 0x260, 14);
    set_mem_base(0);
    set_leds(7, 1);
    rtimer_setup();

    // 7. Settings and reflectance files replace the built-in values.
    const int recordsLoaded = read_contrast2(&qm);
    read_reflect2(&qm);

    // 8. The first record is the active one.
    op_settings1.SetRemoteId(0);
    currentSystemSetup = op_settings_array[0];

    // 10.-12. Calibration off, serial protocol, character display and banner.
    in_calibrate_mode = 0;
    InitTransferProtocol();
    lcd_init();
    lcd_initbar();
    lcd_initchkmk();
    lcd_initarrow();
    check_legacy_video(recordsLoaded);
    lcd_clear();
    lcd_puts_at("Brenwix Quilmark", 0, 0);
    lcd_puts_at("Firmware ", 1, 0);
    lcd_puts_at("3503", 1, 9);

    // 13.-15. Stored scan lines, printer, image object.
    if (!alloc_image_memory()) {
        std::fprintf(stderr, "Memory not allocated for image\n");
        return ENGINE_START_IMAGE_MEMORY;
    }
    alloc_printer_mem();
    bmp = new (std::nothrow) Bitmapfile(imageWidth, imageHeight);
    if (bmp == nullptr || !bmp->GetStatus()) {
        std::fprintf(stderr, "Image object not allocated\n");
        return ENGINE_START_IMAGE_MEMORY;
    }

    // 16. Lighting and display palette.
    set_display_palette();

    // 17. Two-dimensional record, finder, application-standard checker and
    // encodation table.
    if (dvi == nullptr)
        dvi = new (std::nothrow) DmxVerifyInfo();
    if (tdm == nullptr && dvi != nullptr)
        tdm = new (std::nothrow) TdmFinder(bmp, dvi, 1.0f);
    if (applicationStdMain == nullptr)
        applicationStdMain = new (std::nothrow) ApplicationStdMain();
    if (encodationAnalysis == nullptr)
        encodationAnalysis = new (std::nothrow) EncodationAnalysis();
    if (dvi == nullptr || tdm == nullptr || applicationStdMain == nullptr || encodationAnalysis == nullptr) {
        std::fprintf(stderr, "Two-dimensional objects not allocated\n");
        return ENGINE_START_IMAGE_MEMORY;
    }

    // 18.-19. Decoder buffers and image planes.
    if (!alloc_decoder_buffers() || !alloc_image_planes()) {
        std::fprintf(stderr, "Image planes not allocated\n");
        return ENGINE_START_IMAGE_MEMORY;
    }

    // 20.-21. First capture and zeroing direction.
    first_capture();
    set_zero_directions();

    // 22. Traverse, scan area, symbology table, scanners.
    travtime_init(qm.board);
    set_scanarea(0);
    qm.scan_area = init_scanarea();
    if (!install_all_symbologies())
        return ENGINE_START_SYMBOLOGIES;
    setup_current_scanner(0);
    set_mux(0);
    initial_adjust(the_board);
    two_scanner_system = op_settings1.MuxSystem() != 0 ? 1 : 0;
    scanner_enable(1);

    // 23.-26.
    lcd_puts_at("System Initialized", 0, 0);
    select_scanners();
    scan_angle_number = 0;
    return ENGINE_START_OK;
}

}  // namespace

int engine_is_started()
{
    return engine_start_status == ENGINE_START_OK && !torn_down ? 1 : 0;
}

int mux_number()
{
    switch (op_settings1.MuxSystem() & 7) {
    case 1:
    case 2:
        return 2;
    case 3:
        return 3;
    case 4:
        return 4;
    default:
        return 1;
    }
}

int video_in_system()
{
    return 1;
}

int quilmark_main()
{
    if (engine_start_status != ENGINE_NOT_STARTED || torn_down)
        return engine_start_status;
    engine_start_status = start_engine();
    return engine_start_status;
}

int alloc_image_memory()
{
    SetBasicMemAllocated(0);
    const int limit = samplesPerScan == 10600 ? 600 : IMAGE_SCANS_LEN;
    int count = 0;
    while (count < limit) {
        image_scans[count] = static_cast<unsigned char *>(
            AllocFromMemoryBank(samplesPerScan > 0 ? uint32_t(samplesPerScan) : 0u, GLOBAL_MEMORY_POOL));
        if (image_scans[count] == nullptr)
            break;
        ++count;
    }
    FILE *f = open_engine_file(memalloc_file_name, "a");
    if (f != nullptr) {
        std::fprintf(f, "\nImage scans allocated:%d", count);
        close_engine_file(f, memalloc_file_name);
    }
    SetImageScansAllocated(count);
    // A short allocation leaves the lines past the count without samples;
    // every reader of image_scans checks for that, so the engine starts and
    // verifies with fewer stored lines.
    if (!CheckImageScans() || !CheckMemoryScans()) {
        InitMemScan(0);
        InitMemAvailable();
    }
    return 1;
}

void pre_scan()
{
    if (!engine_is_started())
        return;
    ResetProcessMemory();
    if (applicationStdMain == nullptr)
        applicationStdMain = new (std::nothrow) ApplicationStdMain();
    if (encodationAnalysis == nullptr)
        encodationAnalysis = new (std::nothrow) EncodationAnalysis();

    gs1FuncFlag = 0;
    only_linear = 0;
    const Settings *s = currentSystemSetup;
    try_pdf = s->PdfEnter() != 0;
    try_updf = s->UpdfEnter() != 0;
    try_rss = s->RssEnabled() != 0;
    try_dmx = s->DmxEnabled() != 0;
    try_qr = s->QrEnabled() != 0;
    try_aztec = s->AztecEnabled() != 0;
    try_maxi = s->MaxiEnabled() != 0;
    try_pn = s->PnEnabled() != 0;
    if (s->Camera() != 0)
        as9132valid = static_cast<char>(s->PrintAiqg());
    InitCWbuffs();
    only_linear = !(try_pdf || try_updf || try_rss || try_dmx || try_qr || try_aztec || try_maxi);
    if (s->OnLine() == 0)
        set_leds(7, 0);

    p_decoded = 0;
    p_detected = 0;
    u_detected = 0;
    u_decoded = 0;
    d_decoded = nullptr;
    q_decoded = nullptr;
    az_decoded = nullptr;
    maxi_decoded = nullptr;
    pn_decoded = nullptr;

    // This device has no remote keys: the active record stays entry 0.
    rs232_setdtr(0);
    save_image_data("BCIMAGE.WID", 0);
    if (s->Camera() == 0)
        get_image_data("bctest.wid", 0);

    const int delay = s->StartDelay();
    if (delay > 10) {
        for (int i = 0; i < delay - 10; ++i)
            timer_delay(TIMER_DELAY_COUNT);
    } else if (delay >= 1) {
        lcd_puts_at("Delayed Start", 0, 0);
        std::this_thread::sleep_for(std::chrono::seconds(delay));
    }

    verify_in_progress = 1;
    if (qm.scan_area != nullptr)
        qm.scan_area->current_step = 0;
    if (s->OnLine() == 0)
        lcd_puts_at("VERIFY in PROGRESS", 0, 0);
    init_iso_parse(nullptr);
}

void free_image_memory()
{
    // An engine that never started owns nothing yet: a facade destroyed
    // before its start leaves the engine free to start later.
    if (torn_down || engine_start_status == ENGINE_NOT_STARTED)
        return;
    torn_down = true;

    delete tdm;
    tdm = nullptr;
    delete dvi;
    dvi = nullptr;
    delete bmp;
    bmp = nullptr;
    delete encodationAnalysis;
    encodationAnalysis = nullptr;
    delete applicationStdMain;
    applicationStdMain = nullptr;
    free_printer_mem();
    FreeDcdTbls();
    free_image();
    CleanUpMemoryBank();
    // Everything below pointed into the bank.
    for (unsigned char *&row : image_scans)
        row = nullptr;
    if (black_image_rows == black_rows_array)
        black_image_rows = nullptr;
    black_rows_array = nullptr;
    inBuf = outMsgBuf = datapos = bad_circles = left_ct_info = right_ct_info = nullptr;
    if (record_ready) {
        FreeQuilmark(&qm);
        record_ready = false;
    }
    qm.scan_area = nullptr;
}
