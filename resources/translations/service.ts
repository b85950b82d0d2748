<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>TzHttpFnc</name>
    <message>
        <source>Network request timed out</source>
        <translation>网络请求超时</translation>
    </message>
    <message>
        <source>Network error</source>
        <translation>网络异常</translation>
    </message>
    <message>
        <source>Network connection failed, please check the network and reconnect</source>
        <translation>网络连接失败，请检查网络并退出重连</translation>
    </message>
</context>
</TS>
