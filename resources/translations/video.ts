<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>AgoraRenderView</name>
    <message>
        <source>Enable Audio All</source>
        <translation>全体开麦</translation>
    </message>
    <message>
        <source>Mute Audio All</source>
        <translation>全体静音</translation>
    </message>
    <message>
        <source>Finish all</source>
        <translation>全部下麦</translation>
    </message>
    <message>
        <source>Open Teacher Camera</source>
        <translation>打开老师摄像头</translation>
    </message>
    <message>
        <source>Close Teacher Camera</source>
        <translation>关闭老师摄像头</translation>
    </message>
    <message>
        <source>Cancel Speaking</source>
        <translation>取消连麦</translation>
    </message>
    <message>
        <source>Enable Student Audio</source>
        <translation>打开学生麦克风</translation>
    </message>
    <message>
        <source>Mute Student Audio</source>
        <translation>关闭学生麦克风</translation>
    </message>
    <message>
        <source>loading</source>
        <translation>加载中</translation>
    </message>
</context>
<context>
    <name>AgoraManager</name>
    <message>
        <source>critical</source>
        <translation>严重错误</translation>
    </message>
    <message>
        <source>Please define your own APP_ID in source code</source>
        <translation>请在源代码中定义您自己的 APP_ID</translation>
    </message>
</context>
</TS>
