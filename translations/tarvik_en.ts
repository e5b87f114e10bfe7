<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>Api</name>
    <message>
        <source>服务器异常</source>
        <translation>The server failed</translation>
    </message>
</context>
<context>
    <name>Bench</name>
    <message>
        <source>连续读写</source>
        <translation>Sequential</translation>
    </message>
    <message>
        <source>4K小文件</source>
        <translation>4K random</translation>
    </message>
    <message>
        <source>4K64线程</source>
        <translation>4K, 64 threads</translation>
    </message>
    <message>
        <source>访问时间</source>
        <translation>Access time</translation>
    </message>
    <message>
        <source>写入</source>
        <translation>Write</translation>
    </message>
    <message>
        <source>读取</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>CPU成绩：</source>
        <translation>CPU score: </translation>
    </message>
    <message>
        <source>单核成绩：</source>
        <translation>Single-core score: </translation>
    </message>
    <message>
        <source>内存成绩：</source>
        <translation>Memory score: </translation>
    </message>
    <message>
        <source>内存频率：</source>
        <translation>Memory speed: </translation>
    </message>
    <message>
        <source>综合成绩：</source>
        <translation>Overall score: </translation>
    </message>
    <message>
        <source>写入成绩：</source>
        <translation>Write score: </translation>
    </message>
    <message>
        <source>读取成绩：</source>
        <translation>Read score: </translation>
    </message>
    <message>
        <source>开始跑分测试</source>
        <translation>Start Benchmark</translation>
    </message>
    <message>
        <source>取消跑分测试</source>
        <translation>Cancel Benchmark</translation>
    </message>
    <message>
        <source>Tarvik还没有对您的电脑进行过全面性能检测，赶紧测试一下看看吧</source>
        <translation>Tarvik has not benchmarked this computer yet. Run a full benchmark to see how it performs.</translation>
    </message>
    <message>
        <source>CPU性能测试</source>
        <translation>CPU Benchmark</translation>
    </message>
    <message>
        <source>内存性能测试</source>
        <translation>Memory Benchmark</translation>
    </message>
    <message>
        <source>硬盘性能测试</source>
        <translation>Disk Benchmark</translation>
    </message>
    <message>
        <source>显卡性能测试</source>
        <translation>Graphics Benchmark</translation>
    </message>
    <message>
        <source>重新测试</source>
        <translation>Run Again</translation>
    </message>
    <message>
        <source>核心硬件性能得分：</source>
        <translation>Core hardware score: </translation>
    </message>
    <message>
        <source>处理器</source>
        <translation>CPU</translation>
    </message>
    <message>
        <source>显卡</source>
        <translation>Graphics</translation>
    </message>
    <message>
        <source>内存</source>
        <translation>Memory</translation>
    </message>
    <message>
        <source>硬盘</source>
        <translation>Disk</translation>
    </message>
    <message>
        <source>核心硬件性能得分为CPU、内存与硬盘成绩之和，分数越高性能越好</source>
        <translation>The core hardware score is the sum of the CPU, memory and disk scores; higher is faster.</translation>
    </message>
    <message>
        <source>综合跑分</source>
        <translation>Overall</translation>
    </message>
    <message>
        <source>正在进行CPU性能测试...</source>
        <translation>Running the CPU benchmark...</translation>
    </message>
    <message>
        <source>正在进行内存性能测试...</source>
        <translation>Running the memory benchmark...</translation>
    </message>
    <message>
        <source>正在进行硬盘性能测试...</source>
        <translation>Running the disk benchmark...</translation>
    </message>
    <message>
        <source>AES 单线程</source>
        <translation>AES single-thread</translation>
    </message>
    <message>
        <source>AES 多线程</source>
        <translation>AES multi-thread</translation>
    </message>
    <message>
        <source>LZMA 单线程</source>
        <translation>LZMA single-thread</translation>
    </message>
    <message>
        <source>LZMA 多线程</source>
        <translation>LZMA multi-thread</translation>
    </message>
    <message>
        <source>内存读取</source>
        <translation>Memory read</translation>
    </message>
    <message>
        <source>内存写入</source>
        <translation>Memory write</translation>
    </message>
    <message>
        <source>已用时 %1</source>
        <translation>Elapsed %1</translation>
    </message>
    <message>
        <source>Tarvik 暂无显卡性能测试，这一页没有可以运行的测试。
显卡的名称见“硬件检测”页；综合跑分只包含 CPU、内存与硬盘。</source>
        <translation>Tarvik has no graphics benchmark yet; there is no test to run on this page.
The graphics card's name is on the Hardware page; the overall score covers CPU, memory and disk only.</translation>
    </message>
    <message>
        <source>成绩已上传至Tarvik数据中心</source>
        <translation>Score uploaded to the Tarvik data center</translation>
    </message>
    <message>
        <source>成绩未上传：数据中心拒绝了这次上传（代码 %1%2）</source>
        <translation>Score not uploaded: the data center refused the upload (code %1%2)</translation>
    </message>
    <message>
        <source>成绩未上传：</source>
        <translation>Score not uploaded: </translation>
    </message>
    <message>
        <source>没有连接到Tarvik数据中心</source>
        <translation>no connection to the Tarvik data center</translation>
    </message>
    <message>
        <source>；成绩已保存在本机</source>
        <translation>; the score is kept on this computer</translation>
    </message>
    <message>
        <source>正在准备</source>
        <translation>Preparing</translation>
    </message>
    <message>
        <source>已取消：没有保存或上传任何成绩</source>
        <translation>Cancelled: no score was stored or uploaded</translation>
    </message>
    <message>
        <source>跑分没有完成：没有保存或上传任何成绩</source>
        <translation>The benchmark did not finish: no score was stored or uploaded</translation>
    </message>
    <message>
        <source>正在上传成绩…</source>
        <translation>Uploading the score…</translation>
    </message>
    <message>
        <source>有效</source>
        <translation>valid</translation>
    </message>
    <message>
        <source>受影响</source>
        <translation>degraded</translation>
    </message>
    <message>
        <source>无效</source>
        <translation>invalid</translation>
    </message>
    <message>
        <source>⚠ 运行条件不佳：%1</source>
        <translation>⚠ Poor conditions for a run: %1</translation>
    </message>
    <message>
        <source>；</source>
        <comment>between listed reasons</comment>
        <translation>; </translation>
    </message>
    <message>
        <source>评级：%1</source>
        <translation>Grade: %1</translation>
    </message>
    <message>
        <source>评级：%1（%2）</source>
        <translation>Grade: %1 (%2)</translation>
    </message>
    <message>
        <source>比上次 %1 %</source>
        <translation>%1 % against the last run</translation>
    </message>
</context>
<context>
    <name>Cli</name>
    <message>
        <source>用法：tarvik-cli [--verbose] [--lang zh|en] &lt;命令&gt; [选项]</source>
        <translation>Usage: tarvik-cli [--verbose] [--lang zh|en] &lt;command&gt; [options]</translation>
    </message>
    <message>
        <source>命令：</source>
        <translation>Commands:</translation>
    </message>
    <message>
        <source>选项：
  -h, --help  显示本帮助
  --version   显示版本
  --verbose   把各子系统的消息写到标准错误（QT_LOGGING_RULES
              可单独挑选，例如 "tarvik.api.debug=true"）
  --lang zh|en  可读输出的语言，可写在命令行的任意位置（默认
              取自区域设置；JSON 输出始终不变）</source>
        <translation>Options:
  -h, --help  show this help
  --version   show the version
  --verbose   log every subsystem's messages to standard error (QT_LOGGING_RULES
              picks single ones, e.g. "tarvik.api.debug=true")
  --lang zh|en  the language of the readable output, anywhere on the line (default:
              from the locale; JSON output never changes)</translation>
    </message>
    <message>
        <source>运行 'tarvik-cli &lt;命令&gt; --help' 查看某个命令的选项。</source>
        <translation>Run 'tarvik-cli &lt;command&gt; --help' for a command's options.</translation>
    </message>
    <message>
        <source>运行 'tarvik-cli --help' 查看命令和选项。</source>
        <translation>Run 'tarvik-cli --help' for the commands and options.</translation>
    </message>
    <message>
        <source>没有给出命令</source>
        <translation>no command given</translation>
    </message>
    <message>
        <source>未知命令 '%1'</source>
        <translation>unknown command '%1'</translation>
    </message>
    <message>
        <source>未知语言 '%1'（zh 或 en）</source>
        <translation>unknown language '%1' (zh or en)</translation>
    </message>
    <message>
        <source>未知选项 '%1'</source>
        <translation>unknown option '%1'</translation>
    </message>
    <message>
        <source>本机的型号、系统版本和各部件</source>
        <translation>model, OS version and components of this machine</translation>
    </message>
    <message>
        <source>用法：tarvik-cli overview [--json] [--send-report]
  像首页一样识别本机，并把各部件的名称存入设置存储。
  --send-report 还会把设备报告发送到评分服务器
  （TARVIK_API_BASE）并显示它的回答。</source>
        <translation>Usage: tarvik-cli overview [--json] [--send-report]
  Identifies the machine as the home page does and stores the component names
  in the defaults store. --send-report also sends the device report to the
  scoring server (TARVIK_API_BASE) and prints its answer.</translation>
    </message>
    <message>
        <source>此平台上没有硬件信息来源</source>
        <translation>no hardware source on this platform</translation>
    </message>
    <message>
        <source>型号：%1</source>
        <translation>Model: %1</translation>
    </message>
    <message>
        <source>系统：%1</source>
        <translation>OS: %1</translation>
    </message>
    <message>
        <source>设备报告发往 %1：%2</source>
        <translation>Device report to %1: %2</translation>
    </message>
    <message>
        <source>已跳过 %1（%2）：%3 暂时无法读取</source>
        <translation>skipped %1 (%2): %3 cannot be read now</translation>
    </message>
    <message>
        <source>通过 SMC 读取的温度传感器和风扇</source>
        <translation>temperature sensors and fans read through the SMC</translation>
    </message>
    <message>
        <source>用法：tarvik-cli sensors [--json]
      tarvik-cli sensors --watch [--interval S] [--count N] [--json]
  列出本机能应答的已知温度传感器以及风扇。SMC 转速读数为 0 的风扇
  改用程序包中 smc 工具的数据。
  --watch：每 S 秒（默认 2 秒）每个样本输出一行，共 N 个样本或直到
  Ctrl-C；加 --json 时每行是一个 JSON 对象（docs/monitor-json.md），
  错误只写到标准错误。
  TARVIK_SMC_RECORDING=&lt;文件&gt; 读取录制的 SMC，而不是本机。</source>
        <translation>Usage: tarvik-cli sensors [--json]
       tarvik-cli sensors --watch [--interval S] [--count N] [--json]
  Lists the known temperature sensors this machine answers and its fans. A fan
  whose SMC speed reads 0 takes its figures from the bundle's smc tool.
  --watch: a line per sample every S seconds (2 by default), N samples or until
  Ctrl-C; with --json each line is one JSON object (docs/monitor-json.md) and
  errors go to standard error only.
  TARVIK_SMC_RECORDING=&lt;file&gt; reads a recorded SMC instead of the machine.</translation>
    </message>
    <message>
        <source>无法打开 SMC：%1</source>
        <translation>cannot open the SMC: %1</translation>
    </message>
    <message>
        <source>传感器：无</source>
        <translation>Sensors: none</translation>
    </message>
    <message>
        <source>传感器：</source>
        <translation>Sensors:</translation>
    </message>
    <message>
        <source>风扇：无</source>
        <translation>Fans: none</translation>
    </message>
    <message>
        <source>风扇：</source>
        <translation>Fans:</translation>
    </message>
    <message>
        <source>%1%2（最低 %3，最高 %4，%5）</source>
        <translation>%1%2 (min %3, max %4, %5)</translation>
    </message>
    <message>
        <source>本机处理器、内存和硬盘的使用情况</source>
        <translation>processor, memory and disk use of this machine</translation>
    </message>
    <message>
        <source>用法：tarvik-cli usage [--json]
  相隔 0.5 秒两次采样处理器负载，并读取页面上显示的内存和
  硬盘数据。</source>
        <translation>Usage: tarvik-cli usage [--json]
  Samples the processor load twice, 0.5 s apart, and reads the memory and
  disk figures the pages show.</translation>
    </message>
    <message>
        <source>%1 %2（%3 个处理器）</source>
        <translation>%1 %2 (%3 processors)</translation>
    </message>
    <message>
        <source>%1 %2（已用 %3 MB，未用 %4 MB）</source>
        <translation>%1 %2 (%3 MB used, %4 MB unused)</translation>
    </message>
    <message>
        <source>%1 %2（共 %3 GiB，可用 %4 GiB）</source>
        <translation>%1 %2 (%3 GiB total, %4 GiB available)</translation>
    </message>
    <message>
        <source>处理器</source>
        <translation>CPU</translation>
    </message>
    <message>
        <source>内存</source>
        <translation>memory</translation>
    </message>
    <message>
        <source>硬盘</source>
        <translation>disk</translation>
    </message>
    <message>
        <source>成绩上传（%1）：未发送，没有事件循环</source>
        <translation>score upload (%1): not sent, no event loop</translation>
    </message>
    <message>
        <source>成绩上传（%1）：没有可发送的内容</source>
        <translation>score upload (%1): nothing to send</translation>
    </message>
    <message>
        <source>成绩上传（%1）：%2</source>
        <translation>score upload (%1): %2</translation>
    </message>
    <message>
        <source>运行处理器、内存或硬盘跑分，或三项全跑，并保存成绩</source>
        <translation>run the processor, memory or disk benchmark, or all three, and store the scores</translation>
    </message>
    <message>
        <source>用法：tarvik-cli bench cpu|memory|disk|all [--json] [--no-upload] [--strict] [--repeat N]
  cpu      7z 的四个阶段（约十分钟）
  memory   memory_profiler 读取和写入
  disk     在 ~/.TRVK/ 中进行的八个硬盘阶段（需要约 3.2 GB 可用空间；需数分钟）
  all      依次运行处理器、内存、硬盘
  像跑分页面一样保存成绩，为每次完成的运行上传成绩并显示成绩；进度条
  和服务器的回答写到错误流。--json 输出一个 JSON 对象（disk 和 all
  带硬盘表格）。--no-upload 不向评分服务器发送任何内容。Ctrl-C 取消
  正在进行的跑分，此时不保存任何内容。
  每次运行前先用 3 秒测量运行条件（其他进程的负载、电源、频率、交换区）；
  结果评为 valid、degraded 或 invalid 并附上原因，与上一次有效运行比较，
  并记入运行历史（tarvik-cli history）。--strict 在条件不佳时拒绝开始。
  --repeat N 连续运行同一项跑分 N 次，并显示中位数、离散度和首末变化。</source>
        <translation>Usage: tarvik-cli bench cpu|memory|disk|all [--json] [--no-upload] [--strict] [--repeat N]
  cpu      the four 7z phases (about ten minutes)
  memory   memory_profiler read and write
  disk     the eight disk phases in ~/.TRVK/ (needs about 3.2 GB free; minutes)
  all      CPU, then memory, then disk
  Stores the scores as the benchmark page does, sends each completed run's
  score upload and prints the scores; the progress bar and the server's
  answers go to the error stream. --json prints one JSON object (for disk
  and all with the disk table). --no-upload sends nothing to the scoring
  server. Ctrl-C cancels the running benchmark, which then stores nothing.
  Each run first measures the conditions for 3 s (other processes' load, power,
  clocks, swap); the result is graded valid, degraded or invalid with its
  reasons, compared with the previous valid run and kept in the run history
  (tarvik-cli history). --strict refuses to start when the conditions are poor.
  --repeat N runs one benchmark N times back to back and prints the median,
  the spread and the first-to-last change.</translation>
    </message>
    <message>
        <source>--repeat 需要 1 到 100 之间的次数</source>
        <translation>--repeat needs a count from 1 to 100</translation>
    </message>
    <message>
        <source>--repeat 只能重复单项跑分，不能用于 all</source>
        <translation>--repeat runs one benchmark, not all</translation>
    </message>
    <message>
        <source>没有保存成绩的地方</source>
        <translation>no score store</translation>
    </message>
    <message>
        <source>缺少跑分工具（本程序旁边既没有 Tarvik.app，也没有 ../libexec/tarvik）</source>
        <translation>the benchmark tools are missing (neither a Tarvik.app beside this program nor ../libexec/tarvik)</translation>
    </message>
    <message>
        <source>--strict 需要运行条件，而这个版本不记录运行条件</source>
        <translation>--strict needs the run conditions, which this build does not record</translation>
    </message>
    <message>
        <source>运行结束了，却没有结果</source>
        <translation>the run ended without an outcome</translation>
    </message>
    <message>
        <source>重复 %2 次，完成 %1 次：中位数 %3，离散度 %4 %，首末变化 %5 %</source>
        <translation>repeat %1 of %2: median %3, spread %4 %, first to last %5 %</translation>
    </message>
    <message>
        <source>读取 %1 GB/s，写入 %2 GB/s</source>
        <translation>read %1 GB/s, write %2 GB/s</translation>
    </message>
    <message>
        <source>4K 写入  p50 %1 µs  p99 %2 µs  p99.9 %3 µs  （%4 次请求）</source>
        <translation>4K write  p50 %1 µs  p99 %2 µs  p99.9 %3 µs  (%4 requests)</translation>
    </message>
    <message>
        <source>4K 读取  p50 %1 µs  p99 %2 µs  p99.9 %3 µs  （%4 次请求）</source>
        <translation>4K read  p50 %1 µs  p99 %2 µs  p99.9 %3 µs  (%4 requests)</translation>
    </message>
    <message>
        <source>4K64 写入  p50 %1 µs  p99 %2 µs  p99.9 %3 µs  （%4 次请求）</source>
        <translation>4K64 write  p50 %1 µs  p99 %2 µs  p99.9 %3 µs  (%4 requests)</translation>
    </message>
    <message>
        <source>4K64 读取  p50 %1 µs  p99 %2 µs  p99.9 %3 µs  （%4 次请求）</source>
        <translation>4K64 read  p50 %1 µs  p99 %2 µs  p99.9 %3 µs  (%4 requests)</translation>
    </message>
    <message>
        <source>顺序写入 %1 MB/s，读取 %2 MB/s（MB = 10^6 字节）</source>
        <translation>sequential write %1 MB/s, read %2 MB/s (MB = 10^6 bytes)</translation>
    </message>
    <message>
        <source>运行前条件不佳：%1</source>
        <translation>poor conditions before the run: %1</translation>
    </message>
    <message>
        <source>评级：%1</source>
        <translation>grade: %1</translation>
    </message>
    <message>
        <source>评级：%1（%2）</source>
        <translation>grade: %1 (%2)</translation>
    </message>
    <message>
        <source>运行历史编号：%1</source>
        <translation>history id: %1</translation>
    </message>
    <message>
        <source>--kind 只接受 cpu、memory 或 disk</source>
        <translation>--kind takes cpu, memory or disk</translation>
    </message>
    <message>
        <source>未知参数 '%1'</source>
        <translation>unknown argument '%1'</translation>
    </message>
    <message>
        <source>无法读取运行历史：%1</source>
        <translation>cannot read the run history: %1</translation>
    </message>
    <message>
        <source>列出已完成的跑分运行及其评级</source>
        <translation>list the completed benchmark runs with their grades</translation>
    </message>
    <message>
        <source>用法：tarvik-cli history [--kind cpu|memory|disk] [--json]
  列出本地运行历史中已完成的运行，最新的在前：编号、时间（UTC）、
  类型、成绩、评级、与同类型上一次有效运行相比的变化，以及评级
  低于 valid 的原因。--json 输出一个 JSON 对象。</source>
        <translation>Usage: tarvik-cli history [--kind cpu|memory|disk] [--json]
  Lists the completed runs kept in the local run history, newest first: id, time
  (UTC), kind, score, grade, change against the previous valid run of the same
  kind, and the reasons for a grade below valid. --json prints one JSON object.</translation>
    </message>
    <message>
        <source>%1 中没有已完成的运行</source>
        <translation>no completed runs in %1</translation>
    </message>
    <message>
        <source>编号|开始时间 (UTC)|类型|成绩|评级|变化|原因</source>
        <translation>ID|STARTED (UTC)|KIND|SCORE|GRADE|CHANGE|REASONS</translation>
    </message>
    <message>
        <source>并排显示两次运行的数据和条件</source>
        <translation>show two runs' figures and conditions side by side</translation>
    </message>
    <message>
        <source>用法：tarvik-cli compare [ID [ID]] [--kind cpu|memory|disk] [--json]
  并排显示运行历史中的两次运行：数据、评级、条件。给出两个编号时比较
  这两次；给出一个时，比较这次运行和它之前的同类型运行；都不给时，比较
  --kind 类型的最后两次运行（默认：最新一次运行的类型）。变化是第二次
  运行的成绩相对第一次的变化。--json 输出一个 JSON 对象。</source>
        <translation>Usage: tarvik-cli compare [ID [ID]] [--kind cpu|memory|disk] [--json]
  Two runs of the run history side by side: figures, grade, conditions. With two
  ids, those; with one, that run and the run of its kind before it; with none,
  the last two runs of --kind (default: the kind of the newest run). The change
  is the second run's score against the first's. --json prints one JSON object.</translation>
    </message>
    <message>
        <source>'%1' 不是运行编号</source>
        <translation>'%1' is not a run id</translation>
    </message>
    <message>
        <source>运行历史中没有运行 %1</source>
        <translation>no run %1 in the history</translation>
    </message>
    <message>
        <source>运行历史中可比较的运行不足两次</source>
        <translation>the history holds fewer than two runs to compare</translation>
    </message>
    <message>
        <source>类型</source>
        <translation>kind</translation>
    </message>
    <message>
        <source>开始时间 (UTC)</source>
        <translation>started (UTC)</translation>
    </message>
    <message>
        <source>成绩</source>
        <translation>score</translation>
    </message>
    <message>
        <source>评级</source>
        <translation>grade</translation>
    </message>
    <message>
        <source>原因</source>
        <translation>reasons</translation>
    </message>
    <message>
        <source>时长（秒）</source>
        <translation>duration (s)</translation>
    </message>
    <message>
        <source>样本数</source>
        <translation>samples</translation>
    </message>
    <message>
        <source>运行 %1</source>
        <translation>run %1</translation>
    </message>
    <message>
        <source>变化：%1</source>
        <translation>change: %1</translation>
    </message>
    <message>
        <source>--interval 接受 %1 到 %2 秒</source>
        <translation>--interval takes seconds from %1 to %2</translation>
    </message>
    <message>
        <source>--count 接受样本的个数，为 1 或更大的整数</source>
        <translation>--count takes a whole number of samples, 1 or more</translation>
    </message>
    <message>
        <source>无法打开传感器历史：%1</source>
        <translation>cannot open the sensor history: %1</translation>
    </message>
    <message>
        <source>无法打开 SMC（%1）；各行只有使用率数据</source>
        <translation>cannot open the SMC (%1); the lines carry the use figures only</translation>
    </message>
    <message>
        <source>记录传感器、发出警报并提供 /metrics</source>
        <translation>records the sensors, raises alerts and serves /metrics</translation>
    </message>
    <message>
        <source>用法：tarvik-cli monitor [--interval S] [--alert RULE]... [--exec CMD] [--listen ADDR]
                         [--count N] [--json] [--no-record]
  每 S 秒（默认 2 秒）采样一次传感器、风扇以及处理器、内存和硬盘的使用率，
  除非给出 --no-record，否则存入本地传感器历史（保留 7 天）。
  --alert NAME&gt;VALUE 或 NAME&lt;VALUE（可重复）：通道越过该值时发出警报；
        回到阈值另一侧并超出一个区间（3 度、100 rpm、使用率 0.05）后解除。
        不给 --alert 时，每个温度传感器高于 90 度即报警。名称同 'sensors --watch'。
  --exec CMD：每次警报和每次解除都用 /bin/sh 运行 CMD，其环境中带有
        TARVIK_ALERT_SENSOR、TARVIK_ALERT_VALUE、TARVIK_ALERT_THRESHOLD、TARVIK_ALERT_RULE
        和 TARVIK_ALERT_STATE（raised 或 cleared）。
  --listen ADDR：在 http://ADDR/metrics 以 Prometheus 文本格式提供最新读数；
        ADDR 为 127.0.0.1:PORT、[::1]:PORT 或单独的 PORT（回环地址）。
  --count N：采样 N 次后停止。--json：每个警报输出为一行 JSON。
  一直运行到 Ctrl-C（退出状态 130）或 SIGTERM（0）。</source>
        <translation>Usage: tarvik-cli monitor [--interval S] [--alert RULE]... [--exec CMD] [--listen ADDR]
                          [--count N] [--json] [--no-record]
  Samples the sensors, fans and processor, memory and disk use every S seconds (2 by
  default) and keeps them in the local sensor history (7 days) unless --no-record.
  --alert NAME&gt;VALUE or NAME&lt;VALUE (repeatable): alert when the channel crosses the value;
        it clears once back past a band (3 degrees, 100 rpm, 0.05 of use). Without --alert
        every temperature sensor alerts above 90 degrees. Names as in 'sensors --watch'.
  --exec CMD: run CMD with /bin/sh for each alert and each clearing, with
        TARVIK_ALERT_SENSOR, TARVIK_ALERT_VALUE, TARVIK_ALERT_THRESHOLD, TARVIK_ALERT_RULE
        and TARVIK_ALERT_STATE (raised or cleared) in its environment.
  --listen ADDR: serve the latest readings at http://ADDR/metrics in Prometheus' text
        format; ADDR is 127.0.0.1:PORT, [::1]:PORT or a bare PORT (loopback).
  --count N: stop after N samples. --json: each alert as one JSON line.
  Runs until Ctrl-C (exit status 130) or SIGTERM (0).</translation>
    </message>
    <message>
        <source>--listen 接受 127.0.0.1:PORT、[::1]:PORT 或 PORT，而不是 '%1'</source>
        <translation>--listen takes 127.0.0.1:PORT, [::1]:PORT or PORT, not '%1'</translation>
    </message>
    <message>
        <source>无法打开 SMC（%1）；只监视使用率数据</source>
        <translation>cannot open the SMC (%1); only the use figures are watched</translation>
    </message>
    <message>
        <source>无法在 %1 上监听：%2</source>
        <translation>cannot listen on %1: %2</translation>
    </message>
    <message>
        <source>指标位于 %1</source>
        <translation>metrics at %1</translation>
    </message>
    <message>
        <source>--exec 结束，退出状态为 %1</source>
        <translation>--exec ended with status %1</translation>
    </message>
    <message>
        <source>--exec 无法启动：%1</source>
        <translation>--exec could not start: %1</translation>
    </message>
    <message>
        <source>以 CSV 或 NDJSON 输出一段时间内记录的传感器历史</source>
        <translation>the recorded sensor history of a window as CSV or NDJSON</translation>
    </message>
    <message>
        <source>用法：tarvik-cli export (--window SPAN | --from TIME [--to TIME]) [--format csv|ndjson]
                        [--output FILE]
  输出桌面程序或 'tarvik-cli monitor' 记录的样本。
  --window SPAN：最近的 SPAN，写作 90s、10m、1h、24h 或 7d。
  --from/--to TIME：ISO 8601 时间（2026-12-13T10:00:00Z）；--to 默认为现在。
  --format：csv（默认：一列时间，然后每个通道一列）或 ndjson（每个样本
        一个 JSON 对象，格式见 docs/monitor-json.md）。
  --output FILE：写入 FILE（整个替换），而不是标准输出。</source>
        <translation>Usage: tarvik-cli export (--window SPAN | --from TIME [--to TIME]) [--format csv|ndjson]
                         [--output FILE]
  Writes the samples the application or 'tarvik-cli monitor' recorded.
  --window SPAN: the last SPAN, as 90s, 10m, 1h, 24h or 7d.
  --from/--to TIME: ISO 8601 times (2026-12-13T10:00:00Z); --to defaults to now.
  --format: csv (the default: a time column, then one column per channel) or ndjson (one
        JSON object per sample, the layout of docs/monitor-json.md).
  --output FILE: write to FILE (replaced whole) instead of standard output.</translation>
    </message>
    <message>
        <source>请给出 --window 或 --from 之一</source>
        <translation>give either --window or --from</translation>
    </message>
    <message>
        <source>--window 接受 10m、1h、24h 或 7d 这样的时长（且不能与 --to 同用）</source>
        <translation>--window takes a span such as 10m, 1h, 24h or 7d (and no --to)</translation>
    </message>
    <message>
        <source>--from 和 --to 接受 ISO 8601 时间，且 --from 在 --to 之前</source>
        <translation>--from and --to take ISO 8601 times, --from before --to</translation>
    </message>
    <message>
        <source>--format 接受 csv 或 ndjson</source>
        <translation>--format takes csv or ndjson</translation>
    </message>
    <message>
        <source>无法写入 %1：%2</source>
        <translation>cannot write %1: %2</translation>
    </message>
</context>
<context>
    <name>Detail</name>
    <message>
        <source>处理器</source>
        <translation>Processor</translation>
    </message>
    <message>
        <source>型号</source>
        <translation>Model</translation>
    </message>
    <message>
        <source>物理核心</source>
        <translation>Physical cores</translation>
    </message>
    <message>
        <source>线程</source>
        <translation>Threads</translation>
    </message>
    <message>
        <source>基准频率</source>
        <translation>Base frequency</translation>
    </message>
    <message>
        <source>最高频率</source>
        <translation>Maximum frequency</translation>
    </message>
    <message>
        <source>当前频率</source>
        <translation>Current frequency</translation>
    </message>
    <message>
        <source>缓存</source>
        <translation>Cache</translation>
    </message>
    <message>
        <source>指令集扩展</source>
        <translation>Instruction set extensions</translation>
    </message>
    <message>
        <source>标志</source>
        <translation>Flags</translation>
    </message>
    <message>
        <source>内存</source>
        <translation>Memory</translation>
    </message>
    <message>
        <source>内存条 %1</source>
        <translation>Memory module %1</translation>
    </message>
    <message>
        <source>插槽</source>
        <translation>Slot</translation>
    </message>
    <message>
        <source>厂商</source>
        <translation>Maker</translation>
    </message>
    <message>
        <source>容量</source>
        <translation>Capacity</translation>
    </message>
    <message>
        <source>类型</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>速度</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>料号</source>
        <translation>Part number</translation>
    </message>
    <message>
        <source>总容量</source>
        <translation>Total capacity</translation>
    </message>
    <message>
        <source>未能读取内存条信息：内存条记录（SMBIOS）需要管理员权限才能读取。</source>
        <translation>The memory modules could not be read: their records (SMBIOS) need administrator rights.</translation>
    </message>
    <message>
        <source>显卡</source>
        <translation>Graphics</translation>
    </message>
    <message>
        <source>PCI 地址</source>
        <translation>PCI address</translation>
    </message>
    <message>
        <source>设备 ID</source>
        <translation>Device ID</translation>
    </message>
    <message>
        <source>驱动</source>
        <translation>Driver</translation>
    </message>
    <message>
        <source>显示器</source>
        <translation>Display</translation>
    </message>
    <message>
        <source>%1 × %2 cm（%3 英寸）</source>
        <translation>%1 × %2 cm (%3 in)</translation>
    </message>
    <message>
        <source>分辨率</source>
        <translation>Resolution</translation>
    </message>
    <message>
        <source>尺寸</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>接口</source>
        <translation>Interface</translation>
    </message>
    <message>
        <source>硬盘</source>
        <translation>Disk</translation>
    </message>
    <message>
        <source>健康状态</source>
        <translation>Health</translation>
    </message>
    <message>
        <source>温度</source>
        <translation>Temperature</translation>
    </message>
    <message>
        <source>设备</source>
        <translation>Device</translation>
    </message>
    <message>
        <source>smartctl 没有给出这块硬盘的健康状态和温度。</source>
        <translation>smartctl gave no health state or temperature for this disk.</translation>
    </message>
    <message>
        <source>主板</source>
        <translation>Main board</translation>
    </message>
    <message>
        <source>主板ID</source>
        <translation>Board ID</translation>
    </message>
    <message>
        <source>机型</source>
        <translation>Model identifier</translation>
    </message>
    <message>
        <source>L%1 数据</source>
        <translation>L%1 data</translation>
    </message>
    <message>
        <source>L%1 指令</source>
        <translation>L%1 instruction</translation>
    </message>
</context>
<context>
    <name>Frame</name>
    <message>
        <source>硬件检测</source>
        <translation>Hardware</translation>
    </message>
    <message>
        <source>性能跑分</source>
        <translation>Benchmark</translation>
    </message>
    <message>
        <source>系统状态</source>
        <translation>System State</translation>
    </message>
    <message>
        <source>排行榜</source>
        <translation>Ranking</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>最小化</source>
        <translation>Minimize</translation>
    </message>
    <message>
        <source>缩放</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>已连接Tarvik数据中心</source>
        <translation>Data center connected</translation>
    </message>
    <message>
        <source>未连接Tarvik数据中心</source>
        <translation>Data center not connected</translation>
    </message>
    <message>
        <source>正在连接Tarvik数据中心…</source>
        <translation>Connecting to the data center…</translation>
    </message>
</context>
<context>
    <name>Grade</name>
    <message>
        <source>其他进程占用了 %1 % 的处理器</source>
        <translation>other processes used %1 % of the processors</translation>
    </message>
    <message>
        <source>其他进程正占用 %1 % 的处理器</source>
        <translation>other processes use %1 % of the processors</translation>
    </message>
    <message>
        <source>使用电池供电</source>
        <translation>on battery</translation>
    </message>
    <message>
        <source>降频 %1 次</source>
        <translation>throttled %1 times</translation>
    </message>
    <message>
        <source>内存测试期间使用了交换区</source>
        <translation>swap used during the memory test</translation>
    </message>
    <message>
        <source>处理器温度达到 %1 °C</source>
        <translation>the processor reached %1 °C</translation>
    </message>
    <message>
        <source>频率降到开始时的 %1 %</source>
        <translation>frequency fell to %1 % of its start</translation>
    </message>
    <message>
        <source>读取比内存还快：读到的是缓存</source>
        <translation>read faster than memory: cached</translation>
    </message>
    <message>
        <source>%2 个处理器上的平均负载为 %1</source>
        <translation>load average %1 on %2 processors</translation>
    </message>
    <message>
        <source>工作文件夹位于内存中（%1）</source>
        <translation>the work folder is in memory (%1)</translation>
    </message>
</context>
<context>
    <name>Home</name>
    <message>
        <source>转/分</source>
        <translation> RPM</translation>
    </message>
    <message>
        <source>CPU使用率:</source>
        <translation>CPU usage:</translation>
    </message>
    <message>
        <source>内存使用率:</source>
        <translation>Memory usage:</translation>
    </message>
    <message>
        <source>硬盘使用率:</source>
        <translation>Disk usage:</translation>
    </message>
    <message>
        <source>处理器</source>
        <translation>Processor</translation>
    </message>
    <message>
        <source>主板ID</source>
        <translation>Board ID</translation>
    </message>
    <message>
        <source>显卡</source>
        <translation>Graphics</translation>
    </message>
    <message>
        <source>内存</source>
        <translation>Memory</translation>
    </message>
    <message>
        <source>显示器</source>
        <translation>Display</translation>
    </message>
    <message>
        <source>硬盘</source>
        <translation>Disk</translation>
    </message>
    <message>
        <source>CPU温度</source>
        <translation>CPU temperature</translation>
    </message>
    <message>
        <source>内存温度</source>
        <translation>Memory temperature</translation>
    </message>
    <message>
        <source>显卡温度</source>
        <translation>GPU temperature</translation>
    </message>
    <message>
        <source>硬盘温度</source>
        <translation>Disk temperature</translation>
    </message>
    <message>
        <source>风扇转速</source>
        <translation>Fan speed</translation>
    </message>
    <message>
        <source>‹ 返回</source>
        <translation>‹ Back</translation>
    </message>
</context>
<context>
    <name>Monitor</name>
    <message>
        <source>%1  警报：%2 为 %3，超过阈值 %4</source>
        <translation>%1  alert: %2 is %3, past the threshold %4</translation>
    </message>
    <message>
        <source>%1  恢复：%2 为 %3，阈值 %4</source>
        <translation>%1  cleared: %2 is %3, threshold %4</translation>
    </message>
    <message>
        <source>%1 已恢复：%2</source>
        <translation>%1 is back: %2</translation>
    </message>
    <message>
        <source>%1 过高：%2</source>
        <translation>%1 is high: %2</translation>
    </message>
    <message>
        <source>%1 过低：%2</source>
        <translation>%1 is low: %2</translation>
    </message>
    <message>
        <source>阈值 %1</source>
        <translation>Threshold %1</translation>
    </message>
    <message>
        <source>警报设置</source>
        <translation>Alerts</translation>
    </message>
    <message>
        <source>读数越过阈值时发出一次桌面通知；回到阈值另一侧一段距离后才会再次提醒。</source>
        <translation>A reading that crosses its threshold gives one desktop notification; the next comes only after it has gone back past the threshold by a margin.</translation>
    </message>
    <message>
        <source>传感器</source>
        <translation>Sensor</translation>
    </message>
    <message>
        <source>警报</source>
        <translation>Alert</translation>
    </message>
    <message>
        <source>条件</source>
        <translation>When</translation>
    </message>
    <message>
        <source>阈值</source>
        <translation>Threshold</translation>
    </message>
    <message>
        <source>高于</source>
        <translation>above</translation>
    </message>
    <message>
        <source>低于</source>
        <translation>below</translation>
    </message>
    <message>
        <source>10分钟</source>
        <translation>10 minutes</translation>
    </message>
    <message>
        <source>1小时</source>
        <translation>1 hour</translation>
    </message>
    <message>
        <source>24小时</source>
        <translation>24 hours</translation>
    </message>
    <message>
        <source>导出…</source>
        <translation>Export…</translation>
    </message>
    <message>
        <source>警报设置…</source>
        <translation>Alerts…</translation>
    </message>
    <message>
        <source>还没有记录到温度或风扇读数</source>
        <translation>No temperature or fan readings recorded yet</translation>
    </message>
    <message>
        <source>CSV 表格 (*.csv)</source>
        <translation>CSV table (*.csv)</translation>
    </message>
    <message>
        <source>NDJSON 数据 (*.ndjson)</source>
        <translation>NDJSON data (*.ndjson)</translation>
    </message>
    <message>
        <source>导出传感器历史</source>
        <translation>Export sensor history</translation>
    </message>
    <message>
        <source>无法写入 %1：%2</source>
        <translation>Cannot write %1: %2</translation>
    </message>
    <message>
        <source>%1  最低 %2  平均 %3  最高 %4</source>
        <translation>%1  min %2  avg %3  max %4</translation>
    </message>
    <message>
        <source>'%1' 不是 NAME&gt;VALUE 或 NAME&lt;VALUE 的形式</source>
        <translation>'%1' is not NAME&gt;VALUE or NAME&lt;VALUE</translation>
    </message>
    <message>
        <source>'%1' 不是数字</source>
        <translation>'%1' is not a number</translation>
    </message>
</context>
<context>
    <name>State</name>
    <message>
        <source>系统资源</source>
        <translation>System Resources</translation>
    </message>
    <message>
        <source>内存占用率高，可关闭部分程序释放内存</source>
        <translation>Memory use is high; close some programs to free memory</translation>
    </message>
    <message>
        <source>使用率：--%</source>
        <translation>Usage: --%</translation>
    </message>
    <message>
        <source>CPU使用率:</source>
        <translation>CPU usage:</translation>
    </message>
    <message>
        <source>内存使用率:</source>
        <translation>Memory usage:</translation>
    </message>
    <message>
        <source>硬盘使用率:</source>
        <translation>Disk usage:</translation>
    </message>
    <message>
        <source>风扇转速</source>
        <translation>Fan speed</translation>
    </message>
    <message>
        <source>整机温度</source>
        <translation>Machine Temperature</translation>
    </message>
    <message>
        <source>当前硬件温度正常。</source>
        <translation>The hardware temperatures are normal.</translation>
    </message>
    <message>
        <source>总览</source>
        <translation>Overview</translation>
    </message>
    <message>
        <source>显卡</source>
        <translation>Graphics</translation>
    </message>
    <message>
        <source>硬盘</source>
        <translation>Disk</translation>
    </message>
    <message>
        <source>内存</source>
        <translation>Memory</translation>
    </message>
    <message>
        <source>风扇</source>
        <translation>Fans</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>当前</source>
        <translation>Current</translation>
    </message>
    <message>
        <source>最低</source>
        <translation>Lowest</translation>
    </message>
    <message>
        <source>最高</source>
        <translation>Highest</translation>
    </message>
    <message>
        <source>中间值</source>
        <translation>Median</translation>
    </message>
    <message>
        <source> 转/分</source>
        <translation> RPM</translation>
    </message>
    <message>
        <source>CPU温度</source>
        <translation>CPU temperature</translation>
    </message>
    <message>
        <source>内存温度</source>
        <translation>Memory temperature</translation>
    </message>
    <message>
        <source>显卡温度</source>
        <translation>GPU temperature</translation>
    </message>
    <message>
        <source>硬盘温度</source>
        <translation>Disk temperature</translation>
    </message>
    <message>
        <source>摄氏度</source>
        <translation>℃</translation>
    </message>
    <message>
        <source>风扇</source>
        <comment>a fan tile, before its number</comment>
        <translation>Fan </translation>
    </message>
    <message>
        <source>转/分</source>
        <translation> RPM</translation>
    </message>
    <message>
        <source>未找到温度传感器，无法读取硬件温度。</source>
        <translation>No temperature sensor found; hardware temperatures cannot be read.</translation>
    </message>
    <message>
        <source>当前硬件温度偏高：</source>
        <translation>Hardware temperature is high: </translation>
    </message>
    <message>
        <source>内存占用：--</source>
        <translation>Memory use: --</translation>
    </message>
    <message>
        <source>内存占用正常。</source>
        <translation>Memory use is normal.</translation>
    </message>
    <message>
        <source>未找到风扇：本机没有提供转速读数。</source>
        <translation>No fan found: this computer gives no fan speed readings.</translation>
    </message>
    <message>
        <source>正在读取硬件温度…</source>
        <translation>Reading hardware temperatures…</translation>
    </message>
    <message>
        <source>未找到温度传感器：本机没有提供这一组温度读数。</source>
        <translation>No temperature sensor found: this computer gives no readings for this group.</translation>
    </message>
    <message>
        <source>历史</source>
        <translation>History</translation>
    </message>
    <message>
        <source>CPU表面温度</source>
        <translation>CPU surface</translation>
    </message>
    <message>
        <source>CPU总线温度</source>
        <translation>CPU bus</translation>
    </message>
    <message>
        <source>CPU核心温度</source>
        <translation>CPU core</translation>
    </message>
    <message>
        <source>GPU表面温度</source>
        <translation>GPU surface</translation>
    </message>
    <message>
        <source>硬盘表面温度</source>
        <translation>Disk surface</translation>
    </message>
    <message>
        <source>内存表面温度</source>
        <translation>Memory surface</translation>
    </message>
    <message>
        <source>GPU温度</source>
        <translation>GPU temperature</translation>
    </message>
    <message>
        <source>主板温度</source>
        <translation>Board temperature</translation>
    </message>
</context>
<context>
    <name>tarvik::RankController</name>
    <message>
        <source>数据中心在60秒内没有应答。</source>
        <translation>The data center did not answer within 60 seconds.</translation>
    </message>
    <message>
        <source>数据中心返回了错误（HTTP %1）。</source>
        <translation>The data center answered with an error (HTTP %1).</translation>
    </message>
    <message>
        <source>找不到数据中心的地址。</source>
        <translation>The data center's address could not be found.</translation>
    </message>
    <message>
        <source>数据中心的证书无效。</source>
        <translation>The data center's certificate is not valid.</translation>
    </message>
    <message>
        <source>数据中心拒绝了连接。</source>
        <translation>The data center refused the connection.</translation>
    </message>
    <message>
        <source>无法连接到数据中心（错误 %1）。</source>
        <translation>Could not connect to the data center (error %1).</translation>
    </message>
    <message>
        <source>排行榜页面没有加载成功。</source>
        <translation>The ranking page did not load.</translation>
    </message>
    <message>
        <source>重试</source>
        <translation>Retry</translation>
    </message>
    <message>
        <source>排行榜暂时无法显示</source>
        <translation>The ranking cannot be shown right now</translation>
    </message>
    <message>
        <source>网页组件无法启动：%1</source>
        <translation>The web view could not start: %1</translation>
    </message>
    <message>
        <source>正在加载排行榜…</source>
        <translation>Loading the ranking…</translation>
    </message>
    <message>
        <source>无法连接到Tarvik数据中心</source>
        <translation>Cannot connect to the Tarvik data center</translation>
    </message>
    <message>
        <source>排行榜来自数据中心（%1），请检查网络后重试。</source>
        <translation>The ranking comes from the data center (%1); check the network and try again.</translation>
    </message>
    <message>
        <source>网页组件意外结束。</source>
        <translation>The web view ended unexpectedly.</translation>
    </message>
    <message>
        <source>网页组件无法启动。</source>
        <translation>The web view could not start.</translation>
    </message>
</context>
</TS>
