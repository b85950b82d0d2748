<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>QObject</name>
    <message>
        <source>tip</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Client is runnning!</source>
        <translation>客户端已在运行！</translation>
    </message>
    <message>
        <source>ok</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>KvTipMessageBox</name>
    <message>
        <source>tip</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Caching cleanup is completed and restarted to take effect.</source>
        <translation>缓存清理完成，重启后生效。</translation>
    </message>
    <message>
        <source>restart now</source>
        <translation>立即重启</translation>
    </message>
    <message>
        <source>ok</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>cancel</source>
        <translation>取消</translation>
    </message>
</context>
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
