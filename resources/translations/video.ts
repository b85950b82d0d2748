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
        <name>StudentViewManager</name>
        <message>
            <source>Enable Audio All failed</source>
            <translation>全体开麦失败</translation>
        </message>
        <message>
            <source>Mute Audio All failed</source>
            <translation>全体静音失败</translation>
        </message>
        <message>
            <source>Finish all failed</source>
            <translation>全部下麦失败</translation>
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
    <context>
        <name>KvShareManage</name>
        <message>
            <source>file-%1</source>
            <translation>文件-%1</translation>
        </message>
    </context>
    <context>
        <name>KvShareWindow</name>
        <message>
            <source>desktop</source>
            <translation>桌面</translation>
        </message>
        <message>
            <source>tips</source>
            <translation>提示</translation>
        </message>
        <message>
            <source>please select your share window firstly </source>
            <translation>请先选择要共享的窗口</translation>
        </message>
        <message>
            <source>Tip</source>
            <translation>提示</translation>
        </message>
        <message>
            <source>Exit shared</source>
            <translation>共享的窗口已关闭，共享已结束</translation>
        </message>
    </context>
    <context>
        <name>KvShareWindowTopBar</name>
        <message>
            <source>Mic</source>
            <translation>麦克风</translation>
        </message>
        <message>
            <source>video</source>
            <translation>摄像头</translation>
        </message>
        <message>
            <source>students</source>
            <translation>学生</translation>
        </message>
        <message>
            <source>discuss</source>
            <translation>讨论</translation>
        </message>
        <message>
            <source>link</source>
            <translation>链接</translation>
        </message>
        <message>
            <source>transcribe</source>
            <translation>录制</translation>
        </message>
        <message>
            <source>note</source>
            <translation>笔记</translation>
        </message>
        <message>
            <source>pause</source>
            <translation>暂停</translation>
        </message>
        <message>
            <source>exitClass</source>
            <translation>退出课堂</translation>
        </message>
        <message>
            <source>tip</source>
            <translation>提示</translation>
        </message>
        <message>
            <source>exit class?</source>
            <translation>确定退出课堂吗？</translation>
        </message>
    </context>
    <context>
        <name>KvShareTopShowBar</name>
        <message>
            <source>stopShare</source>
            <translation>停止共享</translation>
        </message>
    </context>
    <context>
        <name>KvCameraMenu</name>
        <message>
            <source>device test</source>
            <translation>设备检测</translation>
        </message>
        <message>
            <source>open camera</source>
            <translation>打开摄像头</translation>
        </message>
        <message>
            <source>close camera</source>
            <translation>关闭摄像头</translation>
        </message>
    </context>
    <context>
        <name>KvAudioMenu</name>
        <message>
            <source>device test</source>
            <translation>设备检测</translation>
        </message>
    </context>
    <context>
        <name>KvDeviceSetting</name>
        <message>
            <source>Form</source>
            <translation>设备检测</translation>
        </message>
        <message>
            <source>device test</source>
            <translation>设备检测</translation>
        </message>
        <message>
            <source>can see flow?</source>
            <translation>能看到画面吗？</translation>
        </message>
        <message>
            <source>camera:</source>
            <translation>摄像头：</translation>
        </message>
        <message>
            <source>resolution:</source>
            <translation>分辨率：</translation>
        </message>
        <message>
            <source>mirror mode:</source>
            <translation>镜像模式：</translation>
        </message>
        <message>
            <source>open</source>
            <translation>开启</translation>
        </message>
        <message>
            <source>close</source>
            <translation>关闭</translation>
        </message>
        <message>
            <source>please speak ....</source>
            <translation>请对着麦克风说话……</translation>
        </message>
        <message>
            <source>mic is ok</source>
            <translation>麦克风正常</translation>
        </message>
        <message>
            <source>camera test</source>
            <translation>摄像头检测</translation>
        </message>
        <message>
            <source>micphone test</source>
            <translation>麦克风检测</translation>
        </message>
        <message>
            <source>NULL</source>
            <translation>无设备</translation>
        </message>
        <message>
            <source>please check micphone device!</source>
            <translation>请检查麦克风设备！</translation>
        </message>
        <message>
            <source>micphone device ok!</source>
            <translation>麦克风设备正常！</translation>
        </message>
    </context>
    <context>
        <name>KvDeviceMenu</name>
        <message>
            <source>tip</source>
            <translation>提示</translation>
        </message>
        <message>
            <source>no device, please plug-in a device!</source>
            <translation>没有可用的设备，请插入设备！</translation>
        </message>
        <message>
            <source>NULL</source>
            <translation>无设备</translation>
        </message>
    </context>
    <context>
        <name>KvShareManage</name>
        <message>
            <source>Orbel</source>
            <translation>Orbel</translation>
        </message>
    </context>
    <context>
        <name>QObject</name>
        <message>
            <source>Orbel</source>
            <translation>Orbel</translation>
        </message>
    </context>
</TS>
