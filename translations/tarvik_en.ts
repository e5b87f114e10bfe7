<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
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
</context>
<context>
    <name>Home</name>
    <message>
        <source>转/分</source>
        <translation>RPM</translation>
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
