// The teacher's answer card: compose a question, watch the answers come in,
// publish. The program talks to the page through the web channel object
// "base": it stores a JSON text and runs an argument-less function here,
// which pulls the text through a getter.

var base = null;
var qType = 1;
var question = { type: 0, answer: '', candidates: '' };
var letters = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ';
var BLANK_LIMIT = 24;
var PIE_COLOURS = ['#FD7476', '#5D72F9', '#38C455', '#A170FB', '#FBBE34', '#22BCDD', '#DBDBDB'];

var studentStatus = [
    { type: 1, text: '答对', el: 'dadui', count: 0, questionType: null, list: [] },
    { type: 0, text: '答错', el: 'dacuo', count: 0, questionType: null, list: [] },
    { type: 2, text: '未答', el: 'weida', count: 0, questionType: null, list: [] }
];
var pieData = { legend: [], series: [], colours: [] };
var timer = { seconds: 0, handle: null };
var pieChart = null;
// Set from the click on publish until the next question: the details keep no
// correction links once the answer is out.
var answerPublished = false;
var shownTotal = 0;

function rowOfStatus(status) {
    return status === 1 ? studentStatus[0] : status === 0 ? studentStatus[1] : studentStatus[2];
}

function decoded(text) {
    try {
        return decodeURIComponent(text);
    } catch (e) {
        return text;
    }
}

function pull(getter, handle) {
    if (!base)
        return;
    base[getter](function (text) {
        var value = JSON.parse(text);
        handle(value);
    });
}

function command(word, data) {
    var url = 'orbel://?command=' + word;
    if (data !== undefined)
        url += '&data=' + data;
    base.cmdLinkClicked(url);
}

function showToast(text) {
    $('#toast').text(text).removeClass('hidden');
    setTimeout(function () { $('#toast').addClass('hidden'); }, 2000);
}

// Compose view -------------------------------------------------------------

function choiceCount() {
    return $('#choice-boxes input').length;
}

function addChoiceBox() {
    var n = choiceCount();
    if (n >= 6)
        return;
    var letter = letters.charAt(n);
    var label = $('<label>');
    label.append($('<input type="checkbox" name="choice">').val(letter)).append(document.createTextNode(letter));
    $('#choice-boxes').append(label);
}

function removeChoiceBox() {
    if (choiceCount() <= 2)
        return;
    $('#choice-boxes label').last().remove();
    checkSendable();
}

function rebuildChoices() {
    $('#choice-boxes').empty();
    for (var i = 0; i < 4; ++i)
        addChoiceBox();
}

function blankText() {
    return $.trim($('#blank-answer').val());
}

function answerOf(type) {
    if (type === 1) {
        return $('#choice-boxes input:checked').map(function () { return $(this).val(); }).get().join(',');
    }
    if (type === 2)
        return $('#card-tof input:checked').val() || '';
    var text = blankText();
    return text ? encodeURIComponent(text) : '';
}

function checkSendable() {
    $('#btn-send').prop('disabled', answerOf(qType) === '');
}

function selectType(type) {
    qType = type;
    var cards = { 1: '#card-choice', 2: '#card-tof', 3: '#card-blank' };
    $('.card').addClass('hidden').hide();
    $(cards[type]).removeClass('hidden').hide().fadeIn('slow');
    checkSendable();
}

function onBlankInput() {
    var input = $('#blank-answer');
    var characters = Array.from(input.val());
    if (characters.length > BLANK_LIMIT) {
        $('#blank-tip').addClass('over');
        input.val(characters.slice(0, BLANK_LIMIT).join(''));
    } else {
        $('#blank-tip').removeClass('over');
    }
    checkSendable();
}

function sendQuestion() {
    var answer = answerOf(qType);
    if (answer === '')
        return;
    question = { type: qType - 1, answer: answer, candidates: '' };
    if (qType === 1)
        question.candidates = letters.substr(0, choiceCount()).split('').join(',');
    command('send', JSON.stringify(question));
}

// Answering view -----------------------------------------------------------

function timerText(seconds) {
    var h = Math.floor(seconds / 3600);
    var m = Math.floor(seconds % 3600 / 60);
    var s = seconds % 60;
    return (h ? h + '小时' : '') + (m ? m + '分' : '') + (s ? s + '秒' : '');
}

function tick() {
    timer.seconds += 1;
    $('#timer').text(timerText(timer.seconds));
    timer.handle = setTimeout(tick, 1000);
}

function startTimer() {
    stopTimer();
    timer.seconds = 0;
    $('#timer-caption').text('等待学生提交答案...');
    tick();
}

function resumeTimer() {
    stopTimer();
    $('#timer-caption').text('等待学生提交答案...');
    timer.handle = setTimeout(tick, 1000);
}

function stopTimer() {
    if (timer.handle !== null) {
        clearTimeout(timer.handle);
        timer.handle = null;
        $('#timer-caption').text('已经结束答题...');
    }
}

function questionSended() {
    answerPublished = false;
    $('#compose, #btn-send').addClass('hidden');
    $('#answering, #btn-finish, #btn-publish').removeClass('hidden');
    $('#btn-zan, #btn-next').addClass('hidden');
    startTimer();
    drawPie();
}

function legendName(name) {
    var text = decoded(name);
    if (question.type === 2 && pieData.series.length && pieData.series[0].name === name)
        text = '答对';
    return text;
}

function drawPie() {
    if (typeof echarts === 'undefined')
        return;
    if (!pieChart)
        pieChart = echarts.init(document.getElementById('pie'));
    var counts = {};
    pieData.series.forEach(function (entry) { counts[entry.name] = entry.value; });
    pieChart.setOption({
        animation: false,
        color: pieData.colours,
        legend: {
            orient: 'horizontal', right: 10, top: 'middle', width: 140, itemWidth: 10, itemHeight: 10, itemGap: 8,
            icon: 'circle', data: pieData.legend,
            formatter: function (name) { return legendName(name) + ' ' + (counts[name] || 0) + '人'; }
        },
        series: [{
            type: 'pie', radius: '55%', center: ['40%', '50%'], data: pieData.series,
            label: { normal: { formatter: '{d}%' } }
        }]
    }, true);
}

function setCandidates() {
    pull('getCandidateParam', function (candidates) {
        pieData = { legend: [], series: [], colours: [] };
        candidates.forEach(function (candidate, i) {
            pieData.legend.push(candidate.name);
            pieData.series.push({ name: candidate.name, value: 0 });
            pieData.colours.push(i === candidates.length - 1 ? '#DBDBDB' : PIE_COLOURS[Math.min(i, PIE_COLOURS.length - 1)]);
        });
        drawPie();
    });
}

function setCandidatesBar() {
    studentStatus.forEach(function (row) {
        row.count = 0;
        row.questionType = null;
        row.list = [];
    });
    var right = studentStatus[0];
    var wrong = studentStatus[1];
    if (question.type === 0) {
        right.list.push({ item: question.answer, names: [] });
        question.candidates.split(',').forEach(function (candidate) {
            if (candidate !== question.answer)
                wrong.list.push({ item: candidate, names: [] });
        });
    } else if (question.type === 1) {
        var word = question.answer === 'A' ? '对' : '错';
        right.list.push({ item: word, names: [] });
        wrong.list.push({ item: word === '对' ? '错' : '对', names: [] });
    } else {
        right.list.push({ item: question.answer, names: [] });
        wrong.list.push({ item: '答错', names: [] });
    }
    renderBars(0);
}

function showRankInfo() {
    $('#rank-fast, #rank-group').empty();
}

function updateInfo() {
    pull('getUpdateParam', function (stats) {
        stats.forEach(function (stat) {
            pieData.series.forEach(function (entry) {
                if (entry.name === stat.item)
                    entry.value = stat.count;
            });
        });
        drawPie();
    });
}

function splitNames(text) {
    return text ? text.split(',').filter(function (name) { return name !== ''; }) : [];
}

function updateBarInfo() {
    if (question.type === 0)
        return;
    pull('getUpdateParam', function (stats) {
        var total = 0;
        studentStatus.forEach(function (row) {
            row.count = 0;
            if (row.type === 2)
                row.list = [];
            else
                row.list.forEach(function (entry) { entry.names = []; });
        });
        stats.forEach(function (stat) {
            var row = rowOfStatus(stat.status);
            row.count = stat.count;
            row.questionType = stat.questionType;
            total += stat.count;
            if (stat.questionType === 1) {
                if (row.type === 2) {
                    row.list = splitNames(stat.name);
                    return;
                }
                row.list.forEach(function (entry) {
                    if (entry.item !== decoded(stat.item))
                        return;
                    splitNames(stat.name).forEach(function (name) {
                        if (entry.names.indexOf(name) < 0)
                            entry.names.push(name);
                    });
                });
            } else if (stat.questionType === 0) {
                if (row.type === 2)
                    row.list = stat.name;
                else if (row.list.length)
                    row.list[0].names = stat.name;
            }
        });
        renderBars(total);
    });
}

function updateSelectBarInfo() {
    pull('getUpdateSelectBarParam', function (students) {
        studentStatus.forEach(function (row) {
            row.count = 0;
            row.questionType = 2;
            if (row.type === 2)
                row.list = [];
            else
                row.list.forEach(function (entry) { entry.names = []; });
        });
        // Options are matched without regard to case, as the program judges
        // them: an exact match would count a student who answered "a" in the
        // right or wrong bar yet name that student under no entry.
        students.forEach(function (student) {
            if (student.status === 1) {
                studentStatus[0].count += 1;
                studentStatus[0].list.forEach(function (entry) {
                    if (entry.item.toUpperCase() === String(student.option).toUpperCase())
                        entry.names.push(student.name);
                });
            } else if (student.status === 0) {
                studentStatus[1].count += 1;
                var options = String(student.option).toUpperCase().split(',');
                studentStatus[1].list.forEach(function (entry) {
                    if (options.indexOf(entry.item.toUpperCase()) >= 0)
                        entry.names.push(student.name);
                });
            } else {
                studentStatus[2].count += 1;
                studentStatus[2].list.push(student.name);
            }
        });
        renderBars(students.length);
    });
}

// The names of a blank question come as HTML the program escaped; all other
// names are put in as text.
function namesElement(names, asHtml) {
    var span = $('<span class="detail-names">');
    if (asHtml)
        span.html(names);
    else
        span.text(names.join('，'));
    return span;
}

function detailBlock(head, count, names, asHtml) {
    var block = $('<div class="detail-block">');
    block.append($('<span class="detail-head">').text(head + '(' + count + '人)：'));
    block.append(namesElement(names, asHtml));
    return block;
}

function renderBars(total) {
    shownTotal = total;
    studentStatus.forEach(function (row) {
        var width = total > 0 ? row.count / total * 100 : 0;
        $('#' + row.el + ' .bar-fill').css('width', width + '%');
        $('#' + row.el + ' .bar-count').text(row.count + '人');
    });
    var details = $('#details').empty();
    var right = studentStatus[0];
    var wrong = studentStatus[1];
    var missing = studentStatus[2];
    var html = right.questionType === 0;
    var rightNames = [];
    right.list.forEach(function (entry) {
        rightNames = rightNames.concat(typeof entry.names === 'string' ? [] : entry.names);
    });
    if (html)
        details.append(detailBlock('答对', right.count, right.list.length ? right.list[0].names : '', true));
    else
        details.append(detailBlock('答对', right.count, rightNames, false));
    wrong.list.forEach(function (entry) {
        var head = question.type === 0 ? '选' + decoded(entry.item) : '答错';
        if (html)
            details.append(detailBlock(head, wrong.count, entry.names, true));
        else
            details.append(detailBlock(head, entry.names.length, entry.names, false));
    });
    if (typeof missing.list === 'string')
        details.append(detailBlock('未答', missing.count, missing.list, true));
    else
        details.append(detailBlock('未答', missing.count, missing.list, false));
    if (answerPublished)
        removeCorrectionLinks();
}

function updateRank() {
    pull('getRankInfoParam', function (rank) {
        var fast = $('#rank-fast').empty();
        var groups = $('#rank-group').empty();
        var fastest = rank[0] || [];
        var ranking = rank[1] || [];
        fastest.forEach(function (student) {
            var row = $('<li>');
            row.append($('<img class="avatar" alt="">').attr('src', student.icon));
            row.append($('<span class="rank-name">').text(student.name));
            row.append($('<span class="rank-group">').text(student.group));
            row.append($('<span class="rank-time">').text(student.time + 's'));
            row.append($('<img class="rank-mark" alt="">').attr('src',
                student.right ? 'qrc:/img/answer-sheet/ok.png' : 'qrc:/img/answer-sheet/no.png'));
            fast.append(row);
        });
        ranking.forEach(function (group) {
            var row = $('<li>');
            row.append($('<span class="rank-name">').text(group.name));
            row.append($('<span class="rank-perc">').text(group.perc + '%'));
            groups.append(row);
        });
        if (ranking.length)
            $('#tab-group').removeClass('hidden');
    });
}

function removeCorrectionLinks() {
    $('.btn-recorrect').remove();
}

function setCorrectionLink(link, correct) {
    link.attr('data-correct', correct ? '1' : '0').text(correct ? '取消纠正' : '纠正');
}

// The program could not record the correction of student `id`: his link
// shows again what is counted (`correct` 1: a correction stands). Left as
// the click turned it, the page said corrected while the answer went out
// without the correction.
function correctionFailed(id, correct) {
    setCorrectionLink($('.btn-recorrect[data-id=' + id + ']'), correct === 1);
}

function publish() {
    command('publish');
    answerPublished = true;
    removeCorrectionLinks();
    $('#btn-zan, #btn-next').removeClass('hidden');
    stopTimer();
    $('#btn-publish, #btn-finish').addClass('hidden');
}

// The program refused the publication (within a second of sending the
// question, or with no question running). Without this the page would stay
// published with publish and finish hidden although no answer went out: the
// students would never get the answer, and the teacher would have no way
// left to publish it.
function publishRefused() {
    answerPublished = false;
    $('#btn-zan, #btn-next').addClass('hidden');
    $('#btn-publish, #btn-finish').removeClass('hidden');
    renderBars(shownTotal);
    resumeTimer();
    showToast('请稍后再公布答案');
}

function takebacked() {
    $('#answering, #btn-zan, #btn-next, #btn-finish, #btn-publish').addClass('hidden');
    $('#blank-answer').val('');
    $('#blank-tip').removeClass('over');
    $('input[name=qtype][value=1]').prop('checked', true);
    rebuildChoices();
    $('#card-tof input').prop('checked', false);
    $('.card').addClass('hidden');
    $('#card-choice').removeClass('hidden').show();
    qType = 1;
    $('#compose, #btn-send').removeClass('hidden');
    checkSendable();
    stopTimer();
    pieData = { legend: [], series: [], colours: [] };
    if (pieChart)
        pieChart.clear();
}

function init() {
    rebuildChoices();
    $('input[name=qtype]').on('change', function () { selectType(parseInt($(this).val(), 10)); });
    $('#add-option').on('click', function () { addChoiceBox(); checkSendable(); });
    $('#remove-option').on('click', removeChoiceBox);
    $('#choice-boxes').on('change', 'input', checkSendable);
    $('#card-tof').on('change', 'input', function () {
        if (this.checked)
            $('#card-tof input').not(this).prop('checked', false);
        checkSendable();
    });
    $('#blank-answer').on('input', onBlankInput);
    $('#btn-send').on('click', sendQuestion);
    $('#btn-finish').on('click', function () {
        removeCorrectionLinks();
        command('tackback');
        takebacked();
    });
    $('#btn-publish').on('click', publish);
    $('#btn-zan').on('click', function () {
        command('zan');
        $('#btn-next').removeClass('hidden');
    });
    $('#btn-next').on('click', takebacked);
    $('#details').on('click', '.btn-recorrect', function () {
        var link = $(this);
        var id = parseInt(link.attr('data-id'), 10);
        if (link.attr('data-correct') === '0') {
            setCorrectionLink(link, true);
            base.getQuestionId(id, 1, function () {});
        } else {
            setCorrectionLink(link, false);
            base.getQuestionId(id, -1, function () {});
        }
    });
    $('.tabs').on('click', '.tab', function () {
        $('.tabs .tab').removeClass('active');
        $(this).addClass('active');
        $('.rank-list').addClass('hidden');
        $('#' + $(this).attr('data-list')).removeClass('hidden');
    });
    $('#collapse').on('click', function () { base.collpaseSheet(); });
    checkSendable();
}

window.onload = function () {
    init();
    new QWebChannel(qt.webChannelTransport, function (channel) {
        base = channel.objects.base;
        document.title = '快速出题';
        window.channelReady = true;
    });
};
