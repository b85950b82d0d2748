<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>TzHttpFnc</name>
    <message>
        <source>网络请求超时</source>
        <translation>网络请求超时</translation>
    </message>
    <message>
        <source>网络异常</source>
        <translation>网络异常</translation>
    </message>
    <message>
        <source>网络连接失败，请检查网络并退出重连</source>
        <translation>网络连接失败，请检查网络并退出重连</translation>
    </message>
    <message>
        <source>已离开课堂</source>
        <translation>已离开课堂</translation>
    </message>
</context>
<context>
    <name>TzWebsocketClient</name>
    <message>
        <source>operate error</source>
        <translation>操作失败</translation>
    </message>
</context>
<context>
    <name>TzWebsocketMode</name>
    <message>
        <source>Chat link disconnected !</source>
        <translation>聊天连接已断开！</translation>
    </message>
    <message>
        <source>Chat link connected !</source>
        <translation>聊天连接已恢复！</translation>
    </message>
    <message>
        <source>ClassPlayid:</source>
        <translation>课堂编号：</translation>
    </message>
    <message>
        <source>Student %1 online !</source>
        <translation>学生%1上线了！</translation>
    </message>
    <message>
        <source>Student %1 offline !</source>
        <translation>学生%1下线了！</translation>
    </message>
    <message>
        <source>visitor %1 online !</source>
        <translation>访客%1上线了！</translation>
    </message>
    <message>
        <source>visitor %1 offline !</source>
        <translation>访客%1下线了！</translation>
    </message>
    <message>
        <source>teacher add student %1 !</source>
        <translation>老师添加了学生%1！</translation>
    </message>
    <message>
        <source>teacher delete student %1 !</source>
        <translation>老师移除了学生%1！</translation>
    </message>
    <message>
        <source>Student %1 raise hand !</source>
        <translation>学生%1举手了！</translation>
    </message>
    <message>
        <source>Student %1 stop hand !</source>
        <translation>学生%1放下了手！</translation>
    </message>
    <message>
        <source>Student %1 stop speeking !</source>
        <translation>学生%1停止发言！</translation>
    </message>
    <message>
        <source>Teacher invite %1 speaking !</source>
        <translation>老师邀请%1发言！</translation>
    </message>
    <message>
        <source>Teacher stop %1 speaking !</source>
        <translation>老师结束了%1的发言！</translation>
    </message>
    <message>
        <source>Teacher forbit %1 chatting !</source>
        <translation>老师禁止%1聊天！</translation>
    </message>
    <message>
        <source>Teacher allow %1 chatting !</source>
        <translation>老师允许%1聊天！</translation>
    </message>
</context>
</TS>
