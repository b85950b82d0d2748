<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>RedPacketSendEmptyPage</name>
    <message>
        <source>Red packet record</source>
        <translation>红包记录</translation>
    </message>
</context>
<context>
    <name>RedPacketRecordEmptyPage</name>
    <message>
        <source>Red packet record</source>
        <translation>红包记录</translation>
    </message>
</context>
<context>
    <name>RedPacketSendPage</name>
    <message>
        <source>Not connected to the class</source>
        <translation>未连接到课堂</translation>
    </message>
    <message>
        <source>The reply has no red packet id</source>
        <translation>服务器没有返回红包编号</translation>
    </message>
</context>
<context>
    <name>QuickTestSupport</name>
    <message>
        <source>unAnswered</source>
        <translation>未答</translation>
    </message>
</context>
</TS>
