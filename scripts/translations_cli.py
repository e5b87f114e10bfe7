"""The English of tarvik-cli's own texts (context "Cli"): its help, messages and readable output.
scripts/translations.py merges this table into its own."""

ENGLISH_CLI = {
    # the program's help and its own messages
    "用法：tarvik-cli [--verbose] [--lang zh|en] <命令> [选项]":
        "Usage: tarvik-cli [--verbose] [--lang zh|en] <command> [options]",
    "命令：": "Commands:",
    "选项：\n"
    "  -h, --help  显示本帮助\n"
    "  --version   显示版本\n"
    "  --verbose   把各子系统的消息写到标准错误（QT_LOGGING_RULES\n"
    "              可单独挑选，例如 \"tarvik.api.debug=true\"）\n"
    "  --lang zh|en  可读输出的语言，可写在命令行的任意位置（默认\n"
    "              取自区域设置；JSON 输出始终不变）":
        "Options:\n"
        "  -h, --help  show this help\n"
        "  --version   show the version\n"
        "  --verbose   log every subsystem's messages to standard error (QT_LOGGING_RULES\n"
        "              picks single ones, e.g. \"tarvik.api.debug=true\")\n"
        "  --lang zh|en  the language of the readable output, anywhere on the line (default:\n"
        "              from the locale; JSON output never changes)",
    "运行 'tarvik-cli <命令> --help' 查看某个命令的选项。": "Run 'tarvik-cli <command> --help' for a command's options.",
    "运行 'tarvik-cli --help' 查看命令和选项。": "Run 'tarvik-cli --help' for the commands and options.",
    "没有给出命令": "no command given",
    "未知命令 '%1'": "unknown command '%1'",
    "未知选项 '%1'": "unknown option '%1'",
    "未知语言 '%1'（zh 或 en）": "unknown language '%1' (zh or en)",
    # usage
    "本机处理器、内存和硬盘的使用情况": "processor, memory and disk use of this machine",
    "用法：tarvik-cli usage [--json]\n"
    "  相隔 0.5 秒两次采样处理器负载，并读取页面上显示的内存和\n"
    "  硬盘数据。":
        "Usage: tarvik-cli usage [--json]\n"
        "  Samples the processor load twice, 0.5 s apart, and reads the memory and\n"
        "  disk figures the pages show.",
    "%1 %2（%3 个处理器）": "%1 %2 (%3 processors)",
    "%1 %2（已用 %3 MB，未用 %4 MB）": "%1 %2 (%3 MB used, %4 MB unused)",
    "%1 %2（共 %3 GiB，可用 %4 GiB）": "%1 %2 (%3 GiB total, %4 GiB available)",
    # sensors
    "通过 SMC 读取的温度传感器和风扇": "temperature sensors and fans read through the SMC",
    "用法：tarvik-cli sensors [--json]\n"
    "      tarvik-cli sensors --watch [--interval S] [--count N] [--json]\n"
    "  列出本机能应答的已知温度传感器以及风扇。SMC 转速读数为 0 的风扇\n"
    "  改用程序包中 smc 工具的数据。\n"
    "  --watch：每 S 秒（默认 2 秒）每个样本输出一行，共 N 个样本或直到\n"
    "  Ctrl-C；加 --json 时每行是一个 JSON 对象（docs/monitor-json.md），\n"
    "  错误只写到标准错误。\n"
    "  TARVIK_SMC_RECORDING=<文件> 读取录制的 SMC，而不是本机。":
        "Usage: tarvik-cli sensors [--json]\n"
        "       tarvik-cli sensors --watch [--interval S] [--count N] [--json]\n"
        "  Lists the known temperature sensors this machine answers and its fans. A fan\n"
        "  whose SMC speed reads 0 takes its figures from the bundle's smc tool.\n"
        "  --watch: a line per sample every S seconds (2 by default), N samples or until\n"
        "  Ctrl-C; with --json each line is one JSON object (docs/monitor-json.md) and\n"
        "  errors go to standard error only.\n"
        "  TARVIK_SMC_RECORDING=<file> reads a recorded SMC instead of the machine.",
    "已跳过 %1（%2）：%3 暂时无法读取": "skipped %1 (%2): %3 cannot be read now",
    "无法打开 SMC：%1": "cannot open the SMC: %1",
    "传感器：": "Sensors:",
    "传感器：无": "Sensors: none",
    "风扇：": "Fans:",
    "风扇：无": "Fans: none",
    "%1%2（最低 %3，最高 %4，%5）": "%1%2 (min %3, max %4, %5)",
    # overview
    "本机的型号、系统版本和各部件": "model, OS version and components of this machine",
    "用法：tarvik-cli overview [--json] [--send-report]\n"
    "  像首页一样识别本机，并把各部件的名称存入设置存储。\n"
    "  --send-report 还会把设备报告发送到评分服务器\n"
    "  （TARVIK_API_BASE）并显示它的回答。":
        "Usage: tarvik-cli overview [--json] [--send-report]\n"
        "  Identifies the machine as the home page does and stores the component names\n"
        "  in the defaults store. --send-report also sends the device report to the\n"
        "  scoring server (TARVIK_API_BASE) and prints its answer.",
    "此平台上没有硬件信息来源": "no hardware source on this platform",
    "型号：%1": "Model: %1",
    "系统：%1": "OS: %1",
    "设备报告发往 %1：%2": "Device report to %1: %2",
}
