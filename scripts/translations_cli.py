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
    # bench
    "处理器": "CPU",
    "内存": "memory",
    "硬盘": "disk",
    "成绩上传（%1）：未发送，没有事件循环": "score upload (%1): not sent, no event loop",
    "成绩上传（%1）：没有可发送的内容": "score upload (%1): nothing to send",
    "成绩上传（%1）：%2": "score upload (%1): %2",
    "运行处理器、内存或硬盘跑分，或三项全跑，并保存成绩":
        "run the processor, memory or disk benchmark, or all three, and store the scores",
    "用法：tarvik-cli bench cpu|memory|disk|all [--json] [--no-upload] [--strict] [--repeat N]\n"
    "  cpu      7z 的四个阶段（约十分钟）\n"
    "  memory   memory_profiler 读取和写入\n"
    "  disk     在 ~/.TRVK/ 中进行的八个硬盘阶段（需要约 3.2 GB 可用空间；需数分钟）\n"
    "  all      依次运行处理器、内存、硬盘\n"
    "  像跑分页面一样保存成绩，为每次完成的运行上传成绩并显示成绩；进度条\n"
    "  和服务器的回答写到错误流。--json 输出一个 JSON 对象（disk 和 all\n"
    "  带硬盘表格）。--no-upload 不向评分服务器发送任何内容。Ctrl-C 取消\n"
    "  正在进行的跑分，此时不保存任何内容。\n"
    "  每次运行前先用 3 秒测量运行条件（其他进程的负载、电源、频率、交换区）；\n"
    "  结果评为 valid、degraded 或 invalid 并附上原因，与上一次有效运行比较，\n"
    "  并记入运行历史（tarvik-cli history）。--strict 在条件不佳时拒绝开始。\n"
    "  --repeat N 连续运行同一项跑分 N 次，并显示中位数、离散度和首末变化。":
        "Usage: tarvik-cli bench cpu|memory|disk|all [--json] [--no-upload] [--strict] [--repeat N]\n"
        "  cpu      the four 7z phases (about ten minutes)\n"
        "  memory   memory_profiler read and write\n"
        "  disk     the eight disk phases in ~/.TRVK/ (needs about 3.2 GB free; minutes)\n"
        "  all      CPU, then memory, then disk\n"
        "  Stores the scores as the benchmark page does, sends each completed run's\n"
        "  score upload and prints the scores; the progress bar and the server's\n"
        "  answers go to the error stream. --json prints one JSON object (for disk\n"
        "  and all with the disk table). --no-upload sends nothing to the scoring\n"
        "  server. Ctrl-C cancels the running benchmark, which then stores nothing.\n"
        "  Each run first measures the conditions for 3 s (other processes' load, power,\n"
        "  clocks, swap); the result is graded valid, degraded or invalid with its\n"
        "  reasons, compared with the previous valid run and kept in the run history\n"
        "  (tarvik-cli history). --strict refuses to start when the conditions are poor.\n"
        "  --repeat N runs one benchmark N times back to back and prints the median,\n"
        "  the spread and the first-to-last change.",
    "--repeat 需要 1 到 100 之间的次数": "--repeat needs a count from 1 to 100",
    "--repeat 只能重复单项跑分，不能用于 all": "--repeat runs one benchmark, not all",
    "没有保存成绩的地方": "no score store",
    "缺少跑分工具（本程序旁边既没有 Tarvik.app，也没有 ../libexec/tarvik）":
        "the benchmark tools are missing (neither a Tarvik.app beside this program nor ../libexec/tarvik)",
    "--strict 需要运行条件，而这个版本不记录运行条件":
        "--strict needs the run conditions, which this build does not record",
    "运行结束了，却没有结果": "the run ended without an outcome",
    "重复 %2 次，完成 %1 次：中位数 %3，离散度 %4 %，首末变化 %5 %":
        "repeat %1 of %2: median %3, spread %4 %, first to last %5 %",
    # the benchmark results
    "读取 %1 GB/s，写入 %2 GB/s": "read %1 GB/s, write %2 GB/s",
    "4K 写入  p50 %1 µs  p99 %2 µs  p99.9 %3 µs  （%4 次请求）": "4K write  p50 %1 µs  p99 %2 µs  p99.9 %3 µs  (%4 requests)",
    "4K 读取  p50 %1 µs  p99 %2 µs  p99.9 %3 µs  （%4 次请求）": "4K read  p50 %1 µs  p99 %2 µs  p99.9 %3 µs  (%4 requests)",
    "4K64 写入  p50 %1 µs  p99 %2 µs  p99.9 %3 µs  （%4 次请求）":
        "4K64 write  p50 %1 µs  p99 %2 µs  p99.9 %3 µs  (%4 requests)",
    "4K64 读取  p50 %1 µs  p99 %2 µs  p99.9 %3 µs  （%4 次请求）":
        "4K64 read  p50 %1 µs  p99 %2 µs  p99.9 %3 µs  (%4 requests)",
    "顺序写入 %1 MB/s，读取 %2 MB/s（MB = 10^6 字节）": "sequential write %1 MB/s, read %2 MB/s (MB = 10^6 bytes)",
    "运行前条件不佳：%1": "poor conditions before the run: %1",
    "评级：%1": "grade: %1",
    "评级：%1（%2）": "grade: %1 (%2)",
    "运行历史编号：%1": "history id: %1",
    # history and compare
    "--kind 只接受 cpu、memory 或 disk": "--kind takes cpu, memory or disk",
    "未知参数 '%1'": "unknown argument '%1'",
    "无法读取运行历史：%1": "cannot read the run history: %1",
    "列出已完成的跑分运行及其评级": "list the completed benchmark runs with their grades",
    "用法：tarvik-cli history [--kind cpu|memory|disk] [--json]\n"
    "  列出本地运行历史中已完成的运行，最新的在前：编号、时间（UTC）、\n"
    "  类型、成绩、评级、与同类型上一次有效运行相比的变化，以及评级\n"
    "  低于 valid 的原因。--json 输出一个 JSON 对象。":
        "Usage: tarvik-cli history [--kind cpu|memory|disk] [--json]\n"
        "  Lists the completed runs kept in the local run history, newest first: id, time\n"
        "  (UTC), kind, score, grade, change against the previous valid run of the same\n"
        "  kind, and the reasons for a grade below valid. --json prints one JSON object.",
    "%1 中没有已完成的运行": "no completed runs in %1",
    "编号|开始时间 (UTC)|类型|成绩|评级|变化|原因": "ID|STARTED (UTC)|KIND|SCORE|GRADE|CHANGE|REASONS",
    "并排显示两次运行的数据和条件": "show two runs' figures and conditions side by side",
    "用法：tarvik-cli compare [ID [ID]] [--kind cpu|memory|disk] [--json]\n"
    "  并排显示运行历史中的两次运行：数据、评级、条件。给出两个编号时比较\n"
    "  这两次；给出一个时，比较这次运行和它之前的同类型运行；都不给时，比较\n"
    "  --kind 类型的最后两次运行（默认：最新一次运行的类型）。变化是第二次\n"
    "  运行的成绩相对第一次的变化。--json 输出一个 JSON 对象。":
        "Usage: tarvik-cli compare [ID [ID]] [--kind cpu|memory|disk] [--json]\n"
        "  Two runs of the run history side by side: figures, grade, conditions. With two\n"
        "  ids, those; with one, that run and the run of its kind before it; with none,\n"
        "  the last two runs of --kind (default: the kind of the newest run). The change\n"
        "  is the second run's score against the first's. --json prints one JSON object.",
    "'%1' 不是运行编号": "'%1' is not a run id",
    "运行历史中没有运行 %1": "no run %1 in the history",
    "运行历史中可比较的运行不足两次": "the history holds fewer than two runs to compare",
    "类型": "kind",
    "开始时间 (UTC)": "started (UTC)",
    "成绩": "score",
    "评级": "grade",
    "原因": "reasons",
    "时长（秒）": "duration (s)",
    "样本数": "samples",
    "运行 %1": "run %1",
    "变化：%1": "change: %1",
    # monitor and export
    "--interval 接受 %1 到 %2 秒": "--interval takes seconds from %1 to %2",
    "--count 接受样本的个数，为 1 或更大的整数": "--count takes a whole number of samples, 1 or more",
    "无法打开传感器历史：%1": "cannot open the sensor history: %1",
    "无法打开 SMC（%1）；各行只有使用率数据": "cannot open the SMC (%1); the lines carry the use figures only",
    "记录传感器、发出警报并提供 /metrics": "records the sensors, raises alerts and serves /metrics",
    "用法：tarvik-cli monitor [--interval S] [--alert RULE]... [--exec CMD] [--listen ADDR]\n"
    "                         [--count N] [--json] [--no-record]\n"
    "  每 S 秒（默认 2 秒）采样一次传感器、风扇以及处理器、内存和硬盘的使用率，\n"
    "  除非给出 --no-record，否则存入本地传感器历史（保留 7 天）。\n"
    "  --alert NAME>VALUE 或 NAME<VALUE（可重复）：通道越过该值时发出警报；\n"
    "        回到阈值另一侧并超出一个区间（3 度、100 rpm、使用率 0.05）后解除。\n"
    "        不给 --alert 时，每个温度传感器高于 90 度即报警。名称同 'sensors --watch'。\n"
    "  --exec CMD：每次警报和每次解除都用 /bin/sh 运行 CMD，其环境中带有\n"
    "        TARVIK_ALERT_SENSOR、TARVIK_ALERT_VALUE、TARVIK_ALERT_THRESHOLD、TARVIK_ALERT_RULE\n"
    "        和 TARVIK_ALERT_STATE（raised 或 cleared）。\n"
    "  --listen ADDR：在 http://ADDR/metrics 以 Prometheus 文本格式提供最新读数；\n"
    "        ADDR 为 127.0.0.1:PORT、[::1]:PORT 或单独的 PORT（回环地址）。\n"
    "  --count N：采样 N 次后停止。--json：每个警报输出为一行 JSON。\n"
    "  一直运行到 Ctrl-C（退出状态 130）或 SIGTERM（0）。":
        "Usage: tarvik-cli monitor [--interval S] [--alert RULE]... [--exec CMD] [--listen ADDR]\n"
        "                          [--count N] [--json] [--no-record]\n"
        "  Samples the sensors, fans and processor, memory and disk use every S seconds (2 by\n"
        "  default) and keeps them in the local sensor history (7 days) unless --no-record.\n"
        "  --alert NAME>VALUE or NAME<VALUE (repeatable): alert when the channel crosses the value;\n"
        "        it clears once back past a band (3 degrees, 100 rpm, 0.05 of use). Without --alert\n"
        "        every temperature sensor alerts above 90 degrees. Names as in 'sensors --watch'.\n"
        "  --exec CMD: run CMD with /bin/sh for each alert and each clearing, with\n"
        "        TARVIK_ALERT_SENSOR, TARVIK_ALERT_VALUE, TARVIK_ALERT_THRESHOLD, TARVIK_ALERT_RULE\n"
        "        and TARVIK_ALERT_STATE (raised or cleared) in its environment.\n"
        "  --listen ADDR: serve the latest readings at http://ADDR/metrics in Prometheus' text\n"
        "        format; ADDR is 127.0.0.1:PORT, [::1]:PORT or a bare PORT (loopback).\n"
        "  --count N: stop after N samples. --json: each alert as one JSON line.\n"
        "  Runs until Ctrl-C (exit status 130) or SIGTERM (0).",
    "--listen 接受 127.0.0.1:PORT、[::1]:PORT 或 PORT，而不是 '%1'": "--listen takes 127.0.0.1:PORT, [::1]:PORT or PORT, not '%1'",
    "无法打开 SMC（%1）；只监视使用率数据": "cannot open the SMC (%1); only the use figures are watched",
    "无法在 %1 上监听：%2": "cannot listen on %1: %2",
    "指标位于 %1": "metrics at %1",
    "--exec 结束，退出状态为 %1": "--exec ended with status %1",
    "--exec 无法启动：%1": "--exec could not start: %1",
    "以 CSV 或 NDJSON 输出一段时间内记录的传感器历史": "the recorded sensor history of a window as CSV or NDJSON",
    "用法：tarvik-cli export (--window SPAN | --from TIME [--to TIME]) [--format csv|ndjson]\n"
    "                        [--output FILE]\n"
    "  输出桌面程序或 'tarvik-cli monitor' 记录的样本。\n"
    "  --window SPAN：最近的 SPAN，写作 90s、10m、1h、24h 或 7d。\n"
    "  --from/--to TIME：ISO 8601 时间（2026-12-13T10:00:00Z）；--to 默认为现在。\n"
    "  --format：csv（默认：一列时间，然后每个通道一列）或 ndjson（每个样本\n"
    "        一个 JSON 对象，格式见 docs/monitor-json.md）。\n"
    "  --output FILE：写入 FILE（整个替换），而不是标准输出。":
        "Usage: tarvik-cli export (--window SPAN | --from TIME [--to TIME]) [--format csv|ndjson]\n"
        "                         [--output FILE]\n"
        "  Writes the samples the application or 'tarvik-cli monitor' recorded.\n"
        "  --window SPAN: the last SPAN, as 90s, 10m, 1h, 24h or 7d.\n"
        "  --from/--to TIME: ISO 8601 times (2026-12-13T10:00:00Z); --to defaults to now.\n"
        "  --format: csv (the default: a time column, then one column per channel) or ndjson (one\n"
        "        JSON object per sample, the layout of docs/monitor-json.md).\n"
        "  --output FILE: write to FILE (replaced whole) instead of standard output.",
    "请给出 --window 或 --from 之一": "give either --window or --from",
    "--window 接受 10m、1h、24h 或 7d 这样的时长（且不能与 --to 同用）":
        "--window takes a span such as 10m, 1h, 24h or 7d (and no --to)",
    "--from 和 --to 接受 ISO 8601 时间，且 --from 在 --to 之前": "--from and --to take ISO 8601 times, --from before --to",
    "--format 接受 csv 或 ndjson": "--format takes csv or ndjson",
    "无法写入 %1：%2": "cannot write %1: %2",
    # a score's change, in the bench results and the comparison
}
