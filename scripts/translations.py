#!/usr/bin/env python3
"""Fills translations/tarvik_en.ts from the table below after `cmake --build build --target
update_translations` added new source texts. A text still without English stays unfinished and
fails the translation test.

    python3 scripts/translations.py [--help]
"""
import os
import sys
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from translations_cli import ENGLISH_CLI  # noqa: E402

# Texts that need another English in some place, told apart by their disambiguation comment.
ENGLISH_IN = {
    ("；", "between listed reasons"): "; ",
    ("风扇", "a fan tile, before its number"): "Fan ",
    ("处理器", "Bench"): "CPU",
}

ENGLISH = {
    # the frame
    "硬件检测": "Hardware",
    "性能跑分": "Benchmark",
    "系统状态": "System State",
    "排行榜": "Ranking",
    "关闭": "Close",
    "最小化": "Minimize",
    "缩放": "Zoom",
    "已连接Tarvik数据中心": "Data center connected",
    # the home page and the CLI's usage and sensors lines
    "转/分": " RPM",
    "CPU使用率:": "CPU usage:",
    "内存使用率:": "Memory usage:",
    "硬盘使用率:": "Disk usage:",
    "处理器": "Processor",
    "主板ID": "Board ID",
    "显卡": "Graphics",
    "内存": "Memory",
    "显示器": "Display",
    "硬盘": "Disk",
    "CPU温度": "CPU temperature",
    "内存温度": "Memory temperature",
    "显卡温度": "GPU temperature",
    "硬盘温度": "Disk temperature",
    "风扇转速": "Fan speed",
    # the benchmark page and the CLI's benchmark lines
    "连续读写": "Sequential",
    "4K小文件": "4K random",
    "4K64线程": "4K, 64 threads",
    "访问时间": "Access time",
    "写入": "Write",
    "读取": "Read",
    "CPU成绩：": "CPU score: ",
    "单核成绩：": "Single-core score: ",
    "内存成绩：": "Memory score: ",
    "内存频率：": "Memory speed: ",
    "综合成绩：": "Overall score: ",
    "写入成绩：": "Write score: ",
    "读取成绩：": "Read score: ",
    "开始跑分测试": "Start Benchmark",
    "取消跑分测试": "Cancel Benchmark",
    "Tarvik还没有对您的电脑进行过全面性能检测，赶紧测试一下看看吧":
        "Tarvik has not benchmarked this computer yet. Run a full benchmark to see how it performs.",
    "CPU性能测试": "CPU Benchmark",
    "内存性能测试": "Memory Benchmark",
    "硬盘性能测试": "Disk Benchmark",
    "显卡性能测试": "Graphics Benchmark",
    "显卡性能测试暂未开放": "The graphics benchmark is not available yet",
    "重新测试": "Run Again",
    "核心硬件性能得分：": "Core hardware score: ",
    "核心硬件性能得分为CPU、内存与硬盘成绩之和，分数越高性能越好":
        "The core hardware score is the sum of the CPU, memory and disk scores; higher is faster.",
    "综合跑分": "Overall",
    "正在进行CPU性能测试...": "Running the CPU benchmark...",
    "正在进行内存性能测试...": "Running the memory benchmark...",
    "正在进行硬盘性能测试...": "Running the disk benchmark...",
    # run progress, upload outcome and the graphics tab
    "AES 单线程": "AES single-thread",
    "AES 多线程": "AES multi-thread",
    "LZMA 单线程": "LZMA single-thread",
    "LZMA 多线程": "LZMA multi-thread",
    "内存读取": "Memory read",
    "内存写入": "Memory write",
    "已用时 %1": "Elapsed %1",
    "Tarvik 暂无显卡性能测试，这一页没有可以运行的测试。\n显卡的名称见“硬件检测”页；综合跑分只包含 CPU、内存与硬盘。":
        "Tarvik has no graphics benchmark yet; there is no test to run on this page.\n"
        "The graphics card's name is on the Hardware page; the overall score covers CPU, memory and disk only.",
    "成绩已上传至Tarvik数据中心": "Score uploaded to the Tarvik data center",
    "成绩未上传：数据中心拒绝了这次上传（代码 %1%2）": "Score not uploaded: the data center refused the upload (code %1%2)",
    "成绩未上传：": "Score not uploaded: ",
    "没有连接到Tarvik数据中心": "no connection to the Tarvik data center",
    "；成绩已保存在本机": "; the score is kept on this computer",
    "正在准备": "Preparing",
    "已取消：没有保存或上传任何成绩": "Cancelled: no score was stored or uploaded",
    "跑分没有完成：没有保存或上传任何成绩": "The benchmark did not finish: no score was stored or uploaded",
    "正在上传成绩…": "Uploading the score…",
    # connection, detail views and state lines
    "未连接Tarvik数据中心": "Data center not connected",
    "正在连接Tarvik数据中心…": "Connecting to the data center…",
    "‹ 返回": "‹ Back",
    "未找到温度传感器，无法读取硬件温度。": "No temperature sensor found; hardware temperatures cannot be read.",
    "当前硬件温度偏高：": "Hardware temperature is high: ",
    "内存占用：--": "Memory use: --",
    "内存占用正常。": "Memory use is normal.",
    "未找到风扇：本机没有提供转速读数。": "No fan found: this computer gives no fan speed readings.",
    "正在读取硬件温度…": "Reading hardware temperatures…",
    "未找到温度传感器：本机没有提供这一组温度读数。": "No temperature sensor found: this computer gives no readings for this group.",
    # the system state page
    "系统资源": "System Resources",
    "内存占用率高，可关闭部分程序释放内存": "Memory use is high; close some programs to free memory",
    "使用率：--%": "Usage: --%",
    "整机温度": "Machine Temperature",
    "当前硬件温度正常。": "The hardware temperatures are normal.",
    "总览": "Overview",
    "风扇": "Fans",
    "名称": "Name",
    "当前": "Current",
    "最低": "Lowest",
    "最高": "Highest",
    "中间值": "Median",
    "core温度": "Core temperature",
    "CPU+表面温度": "CPU and surface temperature",
    " 转/分": " RPM",
    "摄氏度": "℃",
    # the ranking page
    "数据中心在60秒内没有应答。": "The data center did not answer within 60 seconds.",
    "数据中心返回了错误（HTTP %1）。": "The data center answered with an error (HTTP %1).",
    "找不到数据中心的地址。": "The data center's address could not be found.",
    "数据中心的证书无效。": "The data center's certificate is not valid.",
    "数据中心拒绝了连接。": "The data center refused the connection.",
    "无法连接到数据中心（错误 %1）。": "Could not connect to the data center (error %1).",
    "排行榜页面没有加载成功。": "The ranking page did not load.",
    "重试": "Retry",
    "排行榜暂时无法显示": "The ranking cannot be shown right now",
    "网页组件无法启动：%1": "The web view could not start: %1",
    "正在加载排行榜…": "Loading the ranking…",
    "无法连接到Tarvik数据中心": "Cannot connect to the Tarvik data center",
    "排行榜来自数据中心（%1），请检查网络后重试。":
        "The ranking comes from the data center (%1); check the network and try again.",
    "网页组件意外结束。": "The web view ended unexpectedly.",
    "网页组件无法启动。": "The web view could not start.",
    # the component detail views
    "%1 × %2 cm（%3 英寸）": "%1 × %2 cm (%3 in)",
    "L%1 指令": "L%1 instruction",
    "L%1 数据": "L%1 data",
    "PCI 地址": "PCI address",
    "smartctl 没有给出这块硬盘的健康状态和温度。": "smartctl gave no health state or temperature for this disk.",
    "主板": "Main board",
    "健康状态": "Health",
    "内存条 %1": "Memory module %1",
    "分辨率": "Resolution",
    "厂商": "Maker",
    "型号": "Model",
    "基准频率": "Base frequency",
    "最高频率": "Maximum frequency",
    "容量": "Capacity",
    "尺寸": "Size",
    "当前频率": "Current frequency",
    "总容量": "Total capacity",
    "指令集扩展": "Instruction set extensions",
    "接口": "Interface",
    "插槽": "Slot",
    "料号": "Part number",
    "未能读取内存条信息：内存条记录（SMBIOS）需要管理员权限才能读取。":
        "The memory modules could not be read: their records (SMBIOS) need administrator rights.",
    "机型": "Model identifier",
    "标志": "Flags",
    "温度": "Temperature",
    "物理核心": "Physical cores",
    "类型": "Type",
    "线程": "Threads",
    "缓存": "Cache",
    "设备 ID": "Device ID",
    "设备": "Device",
    "速度": "Speed",
    "驱动": "Driver",
    # the system state tables and tiles
    "CPU表面温度": "CPU surface",
    "CPU总线温度": "CPU bus",
    "CPU核心温度": "CPU core",
    "GPU表面温度": "GPU surface",
    "硬盘表面温度": "Disk surface",
    "内存表面温度": "Memory surface",
    "GPU温度": "GPU temperature",
    "主板温度": "Board temperature",
    # run conditions and grades
    "⚠ 运行条件不佳：%1": "⚠ Poor conditions for a run: %1",
    "评级：%1": "Grade: %1",
    "评级：%1（%2）": "Grade: %1 (%2)",
    "有效": "valid",
    "受影响": "degraded",
    "无效": "invalid",
    "比上次 %1 %": "%1 % against the last run",
    "服务器异常": "The server failed",
    # a run's grade reasons and warnings (their English is the form the history stores)
    "其他进程占用了 %1 % 的处理器": "other processes used %1 % of the processors",
    "其他进程正占用 %1 % 的处理器": "other processes use %1 % of the processors",
    "使用电池供电": "on battery",
    "降频 %1 次": "throttled %1 times",
    "内存测试期间使用了交换区": "swap used during the memory test",
    "处理器温度达到 %1 °C": "the processor reached %1 °C",
    "频率降到开始时的 %1 %": "frequency fell to %1 % of its start",
    "读取比内存还快：读到的是缓存": "read faster than memory: cached",
    "%2 个处理器上的平均负载为 %1": "load average %1 on %2 processors",
    "工作文件夹位于内存中（%1）": "the work folder is in memory (%1)",
    # the sensor history, alerts and the CLI's monitor lines
    "历史": "History",
    "10分钟": "10 minutes",
    "1小时": "1 hour",
    "24小时": "24 hours",
    "导出…": "Export…",
    "警报设置…": "Alerts…",
    "警报设置": "Alerts",
    "还没有记录到温度或风扇读数": "No temperature or fan readings recorded yet",
    "%1  最低 %2  平均 %3  最高 %4": "%1  min %2  avg %3  max %4",
    "CSV 表格 (*.csv)": "CSV table (*.csv)",
    "NDJSON 数据 (*.ndjson)": "NDJSON data (*.ndjson)",
    "导出传感器历史": "Export sensor history",
    "无法写入 %1：%2": "Cannot write %1: %2",
    "读数越过阈值时发出一次桌面通知；回到阈值另一侧一段距离后才会再次提醒。":
        "A reading that crosses its threshold gives one desktop notification; the next comes only after it "
        "has gone back past the threshold by a margin.",
    "传感器": "Sensor",
    "警报": "Alert",
    "条件": "When",
    "阈值": "Threshold",
    "高于": "above",
    "低于": "below",
    "%1 已恢复：%2": "%1 is back: %2",
    "%1 过高：%2": "%1 is high: %2",
    "%1 过低：%2": "%1 is low: %2",
    "阈值 %1": "Threshold %1",
    "'%1' 不是 NAME>VALUE 或 NAME<VALUE 的形式": "'%1' is not NAME>VALUE or NAME<VALUE",
    "'%1' 不是数字": "'%1' is not a number",
    "%1  警报：%2 为 %3，超过阈值 %4": "%1  alert: %2 is %3, past the threshold %4",
    "%1  恢复：%2 为 %3，阈值 %4": "%1  cleared: %2 is %3, threshold %4",
}


def main():
    if "--help" in sys.argv or "-h" in sys.argv:
        print(__doc__.strip())
        return 0
    path = "translations/tarvik_en.ts"
    tree = ET.parse(path)
    missing = []
    for message in tree.getroot().iter("message"):
        source = message.find("source").text
        comment = message.find("comment")
        translation = message.find("translation")
        context = None
        for c in tree.getroot().iter("context"):
            if message in list(c):
                context = c.find("name").text
        key = (source, comment.text if comment is not None else context)
        if key in ENGLISH_IN:
            translation.text = ENGLISH_IN[key]
            translation.attrib.pop("type", None)
        elif context == "Cli" and source in ENGLISH_CLI:
            translation.text = ENGLISH_CLI[source]
            translation.attrib.pop("type", None)
        elif source in ENGLISH:
            translation.text = ENGLISH[source]
            translation.attrib.pop("type", None)
        elif translation.get("type") == "unfinished":
            missing.append(source)
    with open(path, "wb") as out:
        out.write(b'<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>\n')
        tree.write(out, encoding="utf-8", xml_declaration=False)
        out.write(b"\n")
    for source in missing:
        print("no English yet:", source, file=sys.stderr)
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
